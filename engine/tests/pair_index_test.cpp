// The table of pair positions by key that the contact walk searches, seen on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "../src/physics/pair_index.h"

namespace engine {
namespace {

// Lists of every size the walk meets, each filled into the same table in turn: every key is
// found at its own position, keys left out are not, and nothing stays from an earlier list.
TEST(PairIndex, FindsEachKeyOfEachListAndNoOther) {
  std::mt19937_64 random(7);
  PairIndex index;
  std::vector<uint64_t> previous;
  for (const size_t count : {0u, 1u, 7u, 8u, 9u, 600u, 5000u, 3u}) {
    std::set<uint64_t> unique;
    while (unique.size() < 2 * count) {
      // Packed slot pairs as the walk makes them: the lower slot high, both small.
      const uint64_t a = random() % 3000, b = a + 1 + random() % 3000;
      unique.insert((a << 32) | b);
    }
    std::vector<uint64_t> keys(unique.begin(), unique.end());
    std::shuffle(keys.begin(), keys.end(), random);
    const std::vector<uint64_t> absent(keys.begin() + static_cast<long>(count), keys.end());
    keys.resize(count);

    index.Reset(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) index.Insert(keys[i], static_cast<uint32_t>(i));
    const auto keyAt = [&](uint32_t i) { return keys[i]; };
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(index.Find(keys[i], keyAt), i) << "list of " << count;
    }
    for (const uint64_t key : absent) ASSERT_EQ(index.Find(key, keyAt), PairIndex::kAbsent);
    const std::set<uint64_t> listed(keys.begin(), keys.end());
    for (const uint64_t key : previous) {
      if (listed.count(key) == 0) {
        ASSERT_EQ(index.Find(key, keyAt), PairIndex::kAbsent) << "left from the list before";
      }
    }
    previous = keys;
  }
}

}  // namespace
}  // namespace engine

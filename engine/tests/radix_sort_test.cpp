// The sort of the walked touches, seen on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "../src/physics/radix_sort.h"

namespace engine {
namespace {

// Keys packed as the walk packs them: two slots above a position in the walk, pushed in walk
// order. Sorting by the slots alone must give the order of the whole keys: the slots in order
// and, within a pair, the walk's order kept. One scratch for all the lists, as the walk has.
TEST(RadixSort, SortsBySlotsAndKeepsTheWalkOrderOfEachPair) {
  constexpr unsigned kOrderBits = 24, kSlotBits = 20;
  struct Case {
    size_t count;
    uint64_t slots;  // slots are below this
  };
  const Case cases[] = {
      {0, 10},   {1, 10},     {2, 1},  // a single slot: every digit the same
      {60, 120}, {700, 1100}, {5000, uint64_t{1} << kSlotBits},
      {300, 3},  // many touches of few pairs
  };
  std::mt19937_64 random(11);
  RadixScratch scratch;
  for (const Case& c : cases) {
    std::vector<uint64_t> keys;
    for (uint64_t i = 0; i < c.count; ++i) {
      const uint64_t a = random() % c.slots, b = random() % c.slots;
      keys.push_back((std::min(a, b) << (kSlotBits + kOrderBits)) | (std::max(a, b) << kOrderBits) |
                     i);
    }
    std::vector<uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    RadixSortFrom(keys, scratch, kOrderBits);
    EXPECT_EQ(keys, expected) << c.count << " keys below slot " << c.slots;
  }
}

}  // namespace
}  // namespace engine

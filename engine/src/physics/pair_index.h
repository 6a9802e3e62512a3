#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Positions in a list of collider pairs, by the pair's packed key: an open-addressed table at
// most half full, filled again for each list. It keeps positions alone, and asks the list for
// their keys (`keyAt(position)`). The contact walk asks it for the last step's pair of every
// manifold between two sleeping objects.
class PairIndex {
 public:
  static constexpr uint32_t kAbsent = 0xffffffffu;

  // Empties the table and makes room for `count` keys.
  void Reset(size_t count) {
    int bits = 4;
    while ((size_t{1} << bits) < 2 * count) ++bits;
    shift_ = 64 - bits;
    positions_.assign(size_t{1} << bits, kAbsent);
  }
  // Each key at most once between two resets, and no more keys than the last reset made room for.
  void Insert(uint64_t key, uint32_t position) {
    const size_t mask = positions_.size() - 1;
    size_t e = Home(key);
    while (positions_[e] != kAbsent) e = (e + 1) & mask;
    positions_[e] = position;
  }
  template <class KeyAt>
  uint32_t Find(uint64_t key, const KeyAt& keyAt) const {
    const size_t mask = positions_.size() - 1;
    for (size_t e = Home(key); positions_[e] != kAbsent; e = (e + 1) & mask) {
      if (keyAt(positions_[e]) == key) return positions_[e];
    }
    return kAbsent;
  }

 private:
  // The top bits of a multiplicative hash, which spread packed slot pairs evenly.
  size_t Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  std::vector<uint32_t> positions_ = std::vector<uint32_t>(16, kAbsent);
  int shift_ = 60;  // 64 less the bits of the table's size
};

}  // namespace engine

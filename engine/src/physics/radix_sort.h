#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// What RadixSortFrom reuses from call to call.
struct RadixScratch {
  std::vector<uint64_t> keys;
  std::vector<uint32_t> counts;
};

// Sorts `keys` by their bits from `lowBit` up, keeping the order of keys equal in those bits;
// the bits below `lowBit` are not looked at. Made for the contact walk's touches, hundreds
// to thousands per step sorted by two small slot numbers: a pass per 11 bits of those, each
// a scatter by counts taken in one read for all the passes, costs a fraction of a comparison
// sort at those counts. The counts cost the same however few the keys are, so for a few keys
// the comparison sort is the cheaper (the caller chooses).
inline void RadixSortFrom(std::vector<uint64_t>& keys, RadixScratch& scratch, unsigned lowBit) {
  constexpr unsigned kDigitBits = 11;
  constexpr size_t kBuckets = size_t{1} << kDigitBits;
  if (keys.size() < 2) return;
  uint64_t all = 0;
  for (const uint64_t k : keys) all |= k;
  const auto top = static_cast<unsigned>(std::bit_width(all));
  if (top <= lowBit) return;
  const unsigned passes = (top - lowBit + kDigitBits - 1) / kDigitBits;
  scratch.counts.assign(passes * kBuckets, 0);
  uint32_t* const counts = scratch.counts.data();
  for (const uint64_t k : keys) {
    for (unsigned p = 0; p < passes; ++p) {
      ++counts[p * kBuckets + (k >> (lowBit + p * kDigitBits)) % kBuckets];
    }
  }
  scratch.keys.resize(keys.size());
  for (unsigned p = 0; p < passes; ++p) {
    const unsigned shift = lowBit + p * kDigitBits;
    uint32_t* const at = counts + p * kBuckets;
    if (at[(keys[0] >> shift) % kBuckets] == keys.size()) continue;  // one digit: as it is
    uint32_t sum = 0;
    for (size_t d = 0; d < kBuckets; ++d) {
      const uint32_t n = at[d];
      at[d] = sum;
      sum += n;
    }
    for (const uint64_t k : keys) scratch.keys[at[(k >> shift) % kBuckets]++] = k;
    keys.swap(scratch.keys);
  }
}

}  // namespace engine

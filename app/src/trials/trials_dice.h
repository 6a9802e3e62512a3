// The trials' random numbers: our own generator, so that a seed gives the same run with any
// standard library.
#pragma once

#include <cstdint>

namespace kova_app {

inline uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  float Uniform(float lo, float hi) {
    const double u = static_cast<double>(SplitMix(state_) >> 11) * 0x1.0p-53;
    return static_cast<float>(lo + (hi - lo) * u);
  }
  float Spread(float half) { return Uniform(-half, half); }
  uint32_t Word() { return static_cast<uint32_t>(SplitMix(state_)); }

 private:
  uint64_t state_;
};

}  // namespace kova_app

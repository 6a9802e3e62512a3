// Puts a measured angle or distance exactly on a bound, to check a strict bound at the bound
// itself: floats near a bound are reached only on some inputs, so the search walks one input by
// the smallest float steps and, where that jumps over the bound, tries again with a second input
// that leaves the measure nearly as it is but rounds it differently.
#pragma once

#include <cmath>
#include <functional>

namespace interaction_test {

// Seeks `param` near its value with `measure(param, jitter) == target` for one of `jitters`
// jitters (0, 1, 2, ...). Leaves the hit in param and jitter; false when none was found.
inline bool SeekExactly(float target, float& param, int& jitter, int jitters,
                        const std::function<float(float, int)>& measure) {
  const float start = param;
  for (jitter = 0; jitter < jitters; ++jitter) {
    param = start;
    for (int step = 0; step < 64; ++step) {
      const float measured = measure(param, jitter);
      if (measured == target) return true;
      // The caller's measure rises with param.
      param = std::nextafter(param, measured > target ? -1e30f : 1e30f);
    }
  }
  return false;
}

}  // namespace interaction_test

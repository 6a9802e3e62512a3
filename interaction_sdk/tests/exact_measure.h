// Puts a measured angle or distance exactly on a bound, to check a strict bound at the bound
// itself: floats near a bound are reached only on some inputs, so the search closes in on the
// bound one input's float steps at a time and, where those jump over it, tries again with a
// second input that leaves the measure nearly as it is but rounds it differently.
#pragma once

#include <cmath>
#include <functional>

namespace interaction_test {

// Seeks `param` near its value with `measure(param, jitter) == target` for one of `jitters`
// jitters (0, 1, 2, ...); the measure must rise with param within 1 % of its start. Leaves the hit
// in param and jitter; false when none was found.
inline bool SeekExactly(float target, float& param, int& jitter, int jitters,
                        const std::function<float(float, int)>& measure) {
  const float start = param;
  const float span = 0.01f * std::abs(start) + 1e-6f;
  for (jitter = 0; jitter < jitters; ++jitter) {
    // Halving brings the two ends next to each other around the target; then the ends and a
    // few steps beyond are tried one float at a time.
    float lo = start - span, hi = start + span;
    for (int i = 0; i < 80 && std::nextafter(lo, hi) < hi; ++i) {
      const float mid = lo + 0.5f * (hi - lo);
      if (measure(mid, jitter) < target) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    param = std::nextafter(lo, -1e30f);
    for (int step = 0; step < 8; ++step) {
      if (measure(param, jitter) == target) return true;
      param = std::nextafter(param, 1e30f);
    }
  }
  param = start;
  return false;
}

}  // namespace interaction_test

// Drives the warning-timer pool's time from a test.
#pragma once

#include <chrono>

#include "glove_sdk/status/kova_timer_pool.h"

namespace kova_test {

// The timer pool's time stands still while one of these lives and moves only by Advance(),
// which returns once every warning due by then has fired.
class ManualTimerClock {
 public:
  ManualTimerClock() { KOVA::KOVA_TimerPool::Get().SetManualClockForTests(true); }
  ~ManualTimerClock() { KOVA::KOVA_TimerPool::Get().SetManualClockForTests(false); }
  ManualTimerClock(const ManualTimerClock&) = delete;
  ManualTimerClock& operator=(const ManualTimerClock&) = delete;
  void Advance(std::chrono::milliseconds delay) {
    KOVA::KOVA_TimerPool::Get().AdvanceForTests(delay);
  }
};

}  // namespace kova_test

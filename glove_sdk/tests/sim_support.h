// Small helpers for tests on the simulated glove library.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kova_glove.h"
#include "kova_sim_control.h"

namespace kova_test {

// A clean simulator on its manual clock with automatic frames, status drift and random events
// off, so every frame and event a test sees is one it made.
inline void ResetQuietSimulator() {
  kovaSim_Reset();
  kovaSim_SetManualClock(1);
  kovaSim_SetAutoFrames(0);
  kovaSim_SetStatusDrift(0);
  kovaSim_SetAutoEventRate(0);
}

// Upper bound of every wait on another thread; it only guards against a hang.
constexpr auto kPatience = std::chrono::seconds(20);

// Polls `done` every millisecond until it holds; waits on another thread's progress.
template <class Pred>
bool WaitFor(Pred done, std::chrono::seconds bound = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The library holds exactly the two controller bindings the sessions send: each glove bound to
// its hand's controller identity as a VIVE tracker.
inline void ExpectControllerBindings() {
  ASSERT_EQ(kovaSim_BindingCount(), 2u);
  KovaSimBinding left{};
  KovaSimBinding right{};
  kovaSim_GetBinding(0, &left);
  kovaSim_GetBinding(1, &right);
  EXPECT_EQ(left.hand, GloveMod::GM_LeftGlove);
  EXPECT_STREQ(left.trackerIdentity, "Pico Neo3 Controller left");
  EXPECT_EQ(left.sensorType, OpticalSensorType::OST_HTC_VIVE_Tracker);
  EXPECT_EQ(right.hand, GloveMod::GM_RightGlove);
  EXPECT_STREQ(right.trackerIdentity, "Pico Neo3 Controller right");
  EXPECT_EQ(right.sensorType, OpticalSensorType::OST_HTC_VIVE_Tracker);
}

}  // namespace kova_test

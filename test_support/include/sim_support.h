// Small helpers for tests on the simulated glove library.
#pragma once

#include <gtest/gtest.h>

#include "kova_glove.h"
#include "kova_sim_control.h"
#include "waits.h"

namespace kova_test {

// A clean simulator on its manual clock with status drift off: time moves only when a test
// advances it, and the sensor values stay where they are set.
inline void ResetSimulatorOnManualClock() {
  kovaSim_Reset();
  kovaSim_SetManualClock(1);
  kovaSim_SetStatusDrift(0);
}

// As above, with automatic frames and random events off too, so every frame and event a test
// sees is one it made.
inline void ResetQuietSimulator() {
  ResetSimulatorOnManualClock();
  kovaSim_SetAutoFrames(0);
  kovaSim_SetAutoEventRate(0);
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

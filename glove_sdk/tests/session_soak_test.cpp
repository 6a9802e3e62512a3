// A few seconds of the whole hand-off under load: the simulator at 1000 frames and 1000
// callbacks per second against a 90 frames-per-second engine loop, while the engine thread
// reads status, queues samples and the warning timers come and go.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace session_test {
namespace {

using KOVA::Hand;
using Clock = std::chrono::steady_clock;

TEST_F(SessionTest, SoakEveryTakenFrameIsTheNewestAndIndicesNeverGoBack) {
  kovaSim_SetManualClock(0);
  kovaSim_SetFrameRate(1000.0);
  kovaSim_SetAutoFrames(1);
  kovaSim_SetStatusDrift(1);
  kovaSim_SetAutoEventRate(1000.0);
  KOVA::KOVA_Manager_Thread::GetGloveStatus().m_WarningTime = 5.0;  // ms: timers fire often
  StartHost();
  KOVA::KOVA_Manager_Thread& m = manager();

  const Hand hands[2] = {Hand::LEFT, Hand::RIGHT};
  int32_t lastIndex[2] = {0, 0};
  uint64_t takes[2] = {0, 0};
  const float pos[3] = {0.1f, 1.2f, 0.3f};
  const float rot[4] = {0, 0, 0, 1};
  const auto frame = std::chrono::nanoseconds(1'000'000'000 / 90);
  const auto start = Clock::now();
  auto next = start;
  for (int n = 0; Clock::now() - start < std::chrono::seconds(3); ++n) {
    uint64_t writtenBefore[2];
    uint64_t takenBefore[2];
    for (int h = 0; h < 2; ++h) {
      writtenBefore[h] = m.FramesRead(hands[h]);
      takenBefore[h] = m.FramesTaken(hands[h]);
    }
    world.Frame();
    for (int h = 0; h < 2; ++h) {
      if (m.FramesTaken(hands[h]) == takenBefore[h]) continue;
      ++takes[h];
      // Frame indices count from 1 per hand and none is lost, so the n-th frame the worker
      // wrote carries index n.
      const int32_t index = m.LastFrame(hands[h]).frameIndex;
      const uint64_t writtenAfter = m.FramesRead(hands[h]);
      ASSERT_GE(static_cast<uint64_t>(index), writtenBefore[h]) << "an older frame was taken";
      ASSERT_LE(static_cast<uint64_t>(index), writtenAfter + 1);
      ASSERT_GT(index, lastIndex[h]) << "frame index went back";
      lastIndex[h] = index;
    }
    // What the menu and the controller bridges do every frame.
    (void)KOVA::KOVA_Manager_Thread::GetGloveStatus().GetPowerLevel(Hand::LEFT);
    (void)KOVA::KOVA_Manager_Thread::GetGloveStatus().GetMagneticState(Hand::RIGHT);
    (void)m.sensorInfor().Get(n % 16);
    m.AddOpticData("Pico Neo3 Controller left", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
    if (n % 7 == 0) {
      kovaSim_RaiseGloveEvent(
          n % 14 == 0 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove,
          n % 21 == 0 ? GloveEvent::GE_NotMagneticed : GloveEvent::GE_Magneticed);
    }
    if (n % 45 == 0)
      m.AddCalibrationCommand(KOVA::KOVA_Manager_Thread::ECalibration_Command::EBCalibration);
    next += frame;
    std::this_thread::sleep_until(next);
  }
  EXPECT_EQ(kovaSim_FramesDropped(), 0u);
  EXPECT_GT(takes[0], 30u);
  EXPECT_GT(takes[1], 30u);
  EXPECT_GT(kovaSim_EventsDelivered(), 1000u);
  EXPECT_GT(kovaSim_OpticalSampleTotal(), 100u);
  EXPECT_TRUE(m.IsWorkerRunning());
}

}  // namespace
}  // namespace session_test

// The latency overlay's numbers from the session's counters and frame stamps, and the
// contact-to-vibration measurements it is given.
#include <gtest/gtest.h>

#include "latency_monitor.h"

namespace {

using kova_app::LatencyMonitor;
using kova_app::SessionSample;

SessionSample At(double now, uint64_t cycles, double left, double right) {
  SessionSample s;
  s.now = now;
  s.workerCycles = cycles;
  s.frameStamp[0] = left;
  s.frameStamp[1] = right;
  s.hasFrame[0] = left >= 0;
  s.hasFrame[1] = right >= 0;
  return s;
}

TEST(LatencyMonitor, AgeIsTheOlderHandsAndCycleTimeIsPerCycle) {
  LatencyMonitor m(10.0);
  m.Add(At(100.000, 50, 99.990, 99.995));  // no cycle time yet: nothing to compare with
  m.Add(At(100.100, 60, 100.080, 100.095));
  m.Add(At(100.200, 60, 100.180, -1));       // the worker did not cycle; the right hand no frame
  m.Add(At(100.300, 65, 100.400, 100.290));  // a stamp ahead of the clock counts for nothing
  m.Add(At(100.400, 70, 50.0, -1));          // nor one from another clock
  const std::vector<float> age = m.FrameAgeMs();
  ASSERT_EQ(age.size(), 4u);
  EXPECT_NEAR(age[0], 10.0f, 1e-3f);
  EXPECT_NEAR(age[1], 20.0f, 1e-3f);
  EXPECT_NEAR(age[2], 20.0f, 1e-3f);
  EXPECT_NEAR(age[3], 10.0f, 1e-3f);
  const std::vector<float> cycle = m.WorkerCycleMs();
  ASSERT_EQ(cycle.size(), 3u);
  EXPECT_NEAR(cycle[0], 10.0f, 1e-3f);  // 100 ms over 10 cycles
  EXPECT_NEAR(cycle[1], 20.0f, 1e-3f);  // measured from the sample before, not the stalled one
  EXPECT_NEAR(cycle[2], 20.0f, 1e-3f);
}

TEST(LatencyMonitor, KeepsOnlyTheWindowAndSurvivesARestartedSession) {
  LatencyMonitor m(1.0);
  for (int i = 0; i <= 30; ++i) m.Add(At(i * 0.1, 10u * i, i * 0.1 - 0.005, -1));
  EXPECT_EQ(m.FrameAgeMs().size(), 11u);  // 2.0 s .. 3.0 s
  m.Add(At(3.1, 3, 3.095, -1));           // a new session counts its cycles from zero
  m.Add(At(3.2, 13, 3.195, -1));
  const std::vector<float> cycle = m.WorkerCycleMs();
  EXPECT_NEAR(cycle.back(), 10.0f, 1e-3f);
  for (float c : cycle) EXPECT_GT(c, 0.0f);
}

TEST(LatencyMonitor, ContactToVibrationLeavesThePlotWithTimeAndKeepsItsLatestAndMax) {
  LatencyMonitor m(1.0);
  EXPECT_EQ(kova_app::ContactToVibrationText(m), "no contact with a vibration yet");
  m.AddContactToVibration(10.0, 22.2f);
  m.AddContactToVibration(10.5, 11.1f);
  EXPECT_EQ(m.ContactToVibrationMs(), (std::vector<float>{22.2f, 11.1f}));
  m.Add(At(11.2, 1, -1, -1));  // later samples push the first one out of the window
  EXPECT_EQ(m.ContactToVibrationMs(), (std::vector<float>{11.1f}));
  m.Add(At(12.0, 2, -1, -1));
  EXPECT_TRUE(m.ContactToVibrationMs().empty());
  EXPECT_EQ(kova_app::ContactToVibrationText(m), "11.1 ms, max 22.2 ms (2 measured)");
}

}  // namespace

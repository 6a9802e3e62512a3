// The status holders: glove status with its warning timers, the frame-driven magnetic status,
// the sensor table and the change cell.
#include <gtest/gtest.h>

#include "glove_sdk/status/kova_data_tread.h"
#include "glove_sdk/status/kova_glove_status.h"
#include "glove_sdk/status/kova_magnetic_status.h"
#include "glove_sdk/status/kova_status.h"
#include "glove_sdk/status/sensor_infor.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using KOVA::GloveStatus;
using KOVA::Hand;
using KOVA::KOVA_GloveStatus;
using KOVA::MagneticStatus;
using KOVA::PowerLevel;

// All steps act on one status object, so each row also expects what earlier rows left behind. Both
// gloves start at Full. Events for both gloves at once, for an unknown glove, of another kind or
// with an undefined code such as 42 change no level.
TEST(GloveStatus, PowerEventsSetTheLevelOfTheirGloveOnly) {
  KOVA_GloveStatus status;
  struct Case {
    GloveMod glove;
    GloveEvent event;
    PowerLevel left, right;
  };
  const Case steps[] = {
      {GloveMod::GM_LeftGlove, GloveEvent::GE_LowPower, PowerLevel::Low, PowerLevel::Full},
      {GloveMod::GM_RightGlove, GloveEvent::GE_NormalPower, PowerLevel::Low, PowerLevel::Normal},
      {GloveMod::GM_LeftGlove, GloveEvent::GE_FullPower, PowerLevel::Full, PowerLevel::Normal},
      {GloveMod::GM_BothGloves, GloveEvent::GE_LowPower, PowerLevel::Full, PowerLevel::Normal},
      {GloveMod::GM_Unknown, GloveEvent::GE_LowPower, PowerLevel::Full, PowerLevel::Normal},
      {GloveMod::GM_RightGlove, GloveEvent::GE_RadioFrequencyChanged, PowerLevel::Full,
       PowerLevel::Normal},
      {GloveMod::GM_RightGlove, static_cast<GloveEvent>(42), PowerLevel::Full, PowerLevel::Normal},
  };
  for (const Case& c : steps) {
    status.OnEventChanged(c.glove, c.event);
    EXPECT_EQ(status.GetPowerLevel(Hand::LEFT), c.left);
    EXPECT_EQ(status.GetPowerLevel(Hand::RIGHT), c.right);
    // Power events must leave the magnetic status alone, so it is checked after every step.
    EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Good);
    EXPECT_EQ(status.RightMagneticStatus(), MagneticStatus::Good);
  }
}

TEST(GloveStatus, DisturbanceShowsFairAtOnceAndBadWhenTheWarningFires) {
  using std::chrono::milliseconds;
  engine::LogCapture log;
  kova_test::ManualTimerClock clock;
  KOVA_GloveStatus status;  // the default warning delay, 15 s
  status.OnEventChanged(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Fair);
  // The status to come is stored beside the visible one: Bad waits here while the glove shows
  // Fair, until the timer fires.
  EXPECT_EQ(status.leftMS_temp(), MagneticStatus::Bad);
  EXPECT_EQ(status.RightMagneticStatus(), MagneticStatus::Good);
  // 14999 ms is one short of the 15000 ms delay; the next single millisecond has to fire the
  // warning.
  clock.Advance(milliseconds(14999));
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Fair);
  EXPECT_TRUE(status.IsWarningTimerArmed(Hand::LEFT));
  clock.Advance(milliseconds(1));
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Bad);
  EXPECT_FALSE(status.IsWarningTimerArmed(Hand::LEFT));  // the warning fires once
  status.OnEventChanged(GloveMod::GM_LeftGlove, GloveEvent::GE_NotMagneticed);
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Good);
  // Only the left glove's magnetic events are logged.
  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_NotMagneticed);
  // The whole log is compared, so it also shows that the firing warning writes no line of its own.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"GloveMod.GM_LeftGlove  GloveEvent.GE_Magneticed",
                                      "GloveMod.GM_LeftGlove  GloveEvent.GE_NotMagneticed"}));
}

TEST(GloveStatus, RecoveryBeforeTheWarningCancelsIt) {
  KOVA_GloveStatus status;
  // The delay is in milliseconds. No manual clock is installed here, so a full minute keeps the
  // timer from firing while the test runs.
  status.m_WarningTime = 60000.0;
  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  EXPECT_TRUE(status.IsWarningTimerArmed(Hand::RIGHT));
  // The pool is shared, so a count of one also depends on earlier tests having left no timer
  // pending.
  EXPECT_EQ(KOVA::KOVA_TimerPool::Get().PendingCount(), 1u);  // two events, one armed timer

  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_NotMagneticed);
  EXPECT_EQ(status.RightMagneticStatus(), MagneticStatus::Good);
  EXPECT_FALSE(status.IsWarningTimerArmed(Hand::RIGHT));
  EXPECT_EQ(KOVA::KOVA_TimerPool::Get().PendingCount(), 0u);  // nothing left to fire
}

TEST(GloveStatus, AvailabilityFollowsTheDeviceStatusAndReleasesTheOtherTimer) {
  KOVA_GloveStatus status;
  status.m_WarningTime = 60000.0;
  status.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  // Only the left glove is reported, which means the right one is gone: its timer is released, but
  // its magnetic status is not touched.
  status.UpdateGloveVisible(GloveStatus::LeftGloveAvailable);
  EXPECT_TRUE(status.IsLeftGloveAvailable());
  EXPECT_FALSE(status.IsRightGloveAvailable());
  EXPECT_FALSE(status.IsWarningTimerArmed(Hand::RIGHT));
  EXPECT_EQ(status.RightMagneticStatus(), MagneticStatus::Fair);  // stays Fair for good

  struct Case {
    GloveStatus status;
    bool left, right;
  };
  // BothGloveAvailable is set again before NoDongle and Unknown. Without it both flags would
  // already be false, and those rows would pass even if the status were ignored.
  for (const Case c :
       {Case{GloveStatus::BothGloveAvailable, true, true},
        Case{GloveStatus::RightGloveAvailable, false, true},
        Case{GloveStatus::NoGlove, false, false}, Case{GloveStatus::BothGloveAvailable, true, true},
        Case{GloveStatus::NoDongle, false, false},
        Case{GloveStatus::BothGloveAvailable, true, true},
        Case{GloveStatus::Unknown, false, false}}) {
    status.UpdateGloveVisible(c.status);
    EXPECT_EQ(status.IsGloveAvailable(Hand::LEFT), c.left);
    EXPECT_EQ(status.IsGloveAvailable(Hand::RIGHT), c.right);
  }
}

// The conversion goes by number: 0 to 4 keep their value, and codes outside that range, negative
// ones included, become Unknown.
TEST(GloveStatus, ConvertKeepsKnownCodesOnly) {
  for (int32_t code : {-2, -1, 5, 7, 1000}) {
    EXPECT_EQ(KOVA_GloveStatus::ConvertKOVAGloveStatus(static_cast<KOVAGloveStatus>(code)),
              GloveStatus::Unknown);
  }
  for (int32_t code = 0; code <= 4; ++code) {
    EXPECT_EQ(static_cast<int32_t>(
                  KOVA_GloveStatus::ConvertKOVAGloveStatus(static_cast<KOVAGloveStatus>(code))),
              code);
  }
}

TEST(MagneticStatus, TurnsBadAfterFiveSecondsOfFrames) {
  struct Case {
    int updates;
    MagneticStatus expected;
  };
  // At 0.016 s a frame, 312 updates make 4.992 s and 313 make 5.008 s, so the two cases lie on
  // either side of the 5 s limit.
  for (const Case c : {Case{312, MagneticStatus::Fair}, Case{313, MagneticStatus::Bad}}) {
    KOVA::KOVA_MagneticStatus magnetic;
    magnetic.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
    for (int i = 0; i < c.updates; ++i) magnetic.Update(0.016f);
    EXPECT_EQ(magnetic.StatusRight(), c.expected) << c.updates;
    EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Good);
  }
}

TEST(MagneticStatus, RecoveryAndDongleRemovalGiveGood) {
  KOVA::KOVA_MagneticStatus magnetic;
  magnetic.OnEventChanged(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  // Uses up 3.2 s of the first countdown, so that a countdown carried over to the next disturbance
  // would be noticed.
  for (int i = 0; i < 200; ++i) magnetic.Update(0.016f);
  magnetic.OnEventChanged(GloveMod::GM_LeftGlove, GloveEvent::GE_NotMagneticed);
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Good);
  // A new disturbance starts the countdown again from 5000 ms.
  magnetic.OnEventChanged(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  // 4.992 s after the new disturbance is still Fair. Had the earlier 3.2 s been kept, the total of
  // 8.192 s would have turned it Bad.
  for (int i = 0; i < 312; ++i) magnetic.Update(0.016f);
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Fair);
  magnetic.OnEventChanged(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  // Both gloves are Fair at this point, so the removal has to clear each of them.
  magnetic.RemoveDongle();
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Good);
  EXPECT_EQ(magnetic.StatusRight(), MagneticStatus::Good);
}

TEST(SensorInforS, SetCopiesEveryModuleAndGetReturnsASnapshot) {
  KOVA::SensorInforS table;
  table.init();
  ASSERT_EQ(table.Count(), 16);
  SensorModulesOfDeviceStatus record{};
  record.cbSize = sizeof(record);
  // Each field follows its own formula, so swapped fields or modules would show. Module 12 gets
  // magnetic 12, energy 100 - 12 = 88, signal 50 + 12 = 62 and online 1.
  for (uint32_t i = 0; i < 16; ++i) record.sensorModuleStatus[i] = {i, 100 - i, 50 + i, 1};
  table.Set(record);
  KOVA::SensorInfor twelve = table.Get(12);
  EXPECT_EQ(twelve._magneticValue, 12u);
  EXPECT_EQ(twelve._energyValue, 88u);
  EXPECT_EQ(twelve._signalValue, 62u);
  EXPECT_EQ(twelve._online, 1);
  // Get() hands out a copy; clearing it must not reach the table.
  twelve.SetInfor(0, 0, 0, 0);
  EXPECT_EQ(table.Get(12)._energyValue, 88u);  // the table is unchanged
  EXPECT_EQ(table.Get(16)._energyValue, 0u);   // outside the table: a zeroed entry
  EXPECT_EQ(table.Get(-1)._online, 0);
  // Cleaning zeroes the values but keeps the 16 entries, so indexes stay valid without another
  // init().
  table.CleanData();
  EXPECT_EQ(table.Get(15)._signalValue, 0u);
  EXPECT_EQ(table.Count(), 16);
}

TEST(KovaStatus, ReadingClearsTheChangeFlag) {
  KOVA::Kova_status cell;
  EXPECT_FALSE(cell.isChange());
  // Before the first write the cell holds NoDongle and reports no change, so a reader that only
  // polls the flag does not see this starting value.
  EXPECT_EQ(cell.GetstatusData(), GloveStatus::NoDongle);
  cell.WriteStatueData(GloveStatus::BothGloveAvailable);
  EXPECT_TRUE(cell.isChange());
  // The read returns the value and clears the flag in one go. A second reader of the same cell
  // would therefore miss the change.
  EXPECT_EQ(cell.GetstatusData(), GloveStatus::BothGloveAvailable);
  EXPECT_FALSE(cell.isChange());

  KOVA::Kova_Data_Tread pair;
  pair.SetGloveAvailable(true, false);
  EXPECT_TRUE(pair.LeftGloveAvailable());
  EXPECT_FALSE(pair.RightGloveAvailable());
}

// Through the library callback thread and the engine frame loop.
TEST_F(SessionTest, MagneticEventsFromTheLibraryDriveBothHolders) {
  kova_test::ManualTimerClock clock;
  StartConnected();
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::GetGloveStatus();
  KOVA::KOVA_MagneticStatus& magnetic = KOVA::KOVA_Manager_Thread::magneticStatus();
  // Set before the event, because the delay has to be in place when the timer is armed.
  status.m_WarningTime = 50.0;
  kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_LowPower);
  ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Fair);
  EXPECT_EQ(status.RightPower(), PowerLevel::Low);
  // Moving this clock drives only the timer-based holder. The frame-driven one is still Fair
  // further down, after the full 50 ms have passed.
  clock.Advance(std::chrono::milliseconds(49));
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Fair);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Bad);

  // The frame-driven state counts engine frame time: 312 frames of 0.016 s are not enough.
  world.SetFixedFrameTime(0.016f);
  world.RunFrames(312);
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Fair);
  // The 313th frame brings the total to 5.008 s and crosses the limit.
  world.Frame();
  EXPECT_EQ(magnetic.StatusLeft(), MagneticStatus::Bad);
  EXPECT_EQ(magnetic.StatusRight(), MagneticStatus::Good);
}

// Closing or pausing the session drops both armed warnings: they never fire afterwards.
TEST_F(SessionTest, ClosingTheSessionReleasesTheWarningTimers) {
  kova_test::ManualTimerClock clock;
  // The reference is taken once and used across the resets in the loop, so it relies on
  // ResetForTests() keeping the same status object.
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::GetGloveStatus();
  using Close = void (*)(KOVA::KOVA_Manager_Thread&);
  // Lambdas without captures convert to plain function pointers, so both ways of ending a session
  // share one test body.
  const Close closes[] = {
      [](KOVA::KOVA_Manager_Thread& m) { m.RequestCloseConnect(); },
      [](KOVA::KOVA_Manager_Thread& m) { m.GamePause(true); },
  };
  for (size_t i = 0; i < std::size(closes); ++i) {
    SCOPED_TRACE(i);
    // Each round starts from a fresh session and simulator; otherwise the second would begin with
    // the Fair status left by the first.
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kova_test::ResetQuietSimulator();
    manager().RequestConnect(false);
    kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
    kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
    ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
    ASSERT_TRUE(status.IsWarningTimerArmed(Hand::LEFT));
    ASSERT_TRUE(status.IsWarningTimerArmed(Hand::RIGHT));
    closes[i](manager());
    EXPECT_FALSE(status.IsWarningTimerArmed(Hand::LEFT));
    EXPECT_FALSE(status.IsWarningTimerArmed(Hand::RIGHT));
    // Both gloves were Fair with a warning pending. A minute later they are still Fair, so closing
    // removed the timers without changing the status.
    clock.Advance(std::chrono::seconds(60));
    EXPECT_EQ(status.LeftMagneticStatus(), MagneticStatus::Fair);
    EXPECT_EQ(status.RightMagneticStatus(), MagneticStatus::Fair);
  }
}

}  // namespace
}  // namespace session_test

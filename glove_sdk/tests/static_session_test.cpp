/*
 * The tests run the static session class against the simulated glove library. Each one calls the
 * session's static methods, then reads back what the simulator recorded: the call log, the
 * settings, the bindings and the vibrations. Glove events travel the other way, raised in the
 * simulator and read from the session's status holders, and they have to be flushed before the
 * status is checked. Session and simulator state outlives a test, so the fixture resets both
 * around each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager.h"
#include "kova_sim_control.h"
#include "manual_timer_clock.h"
#include "sim_support.h"

namespace {

using KOVA::KOVA_Manager;

// Names of the configuration calls, without the polling ones the simulator only counts.
std::vector<std::string> CallNames() {
  return kova_sim::CallNames();
}

class StaticSession : public ::testing::Test {
 protected:
  void SetUp() override {
    kova_test::ResetQuietSimulator();
    KOVA_Manager::ResetForTests();
    KOVA::KOVA_BindInfoManager::ResetForTests();
    // Cleared last, so that calls logged during the resets above do not show up in the exact call
    // lists the tests compare.
    kovaSim_ClearCallLog();
  }
  void TearDown() override {
    KOVA_Manager::ResetForTests();
    kovaSim_Reset();
  }
};

TEST_F(StaticSession, ConnectStartsTheDongleStreamsAndBindsAtOnce) {
  KOVA_Manager::Connect();
  EXPECT_TRUE(KOVA_Manager::IsConnected());
  EXPECT_TRUE(KOVA_Manager::IsReceiving());
  // The comparison covers order as well as content: the glove state handler is registered before
  // the dongle starts, and the bind call appears twice, once for each glove.
  EXPECT_EQ(CallNames(),
            (std::vector<std::string>{"setGloveStateChangedHandle", "kovaDongleStart",
                                      "setReducedOutputDataFreq", "setWristPositionInTrackerFrame",
                                      "setOptiSensorBindState", "setOptiSensorBindState"}));
  KovaSimSettings settings{};
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.reducedOutputDataFreq, 1u);
  // The z axis changes sign between session and library: the session's default left z of -0.04
  // arrives here as +0.04.
  EXPECT_FLOAT_EQ(settings.leftWristOffset[2], 0.04f);  // library axes
  EXPECT_FLOAT_EQ(settings.rightWristOffset[1], -0.052f);

  // Both bindings reach the library right away: no waiting for the connected flag.
  kova_test::ExpectControllerBindings();

  // The receive thread drains whatever the library has pending.
  for (int i = 1; i <= 3; ++i) {
    const GloveBVHData frame = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 0, i);
    ASSERT_NE(kovaSim_QueueFrame(&frame), 0);
  }
  // Automatic frames are off, so the three queued frames are the only ones, and the count falls to
  // zero only when the receive thread has taken them.
  EXPECT_TRUE(kova_test::WaitFor([] { return kovaSim_PendingFrames() == 0; }));

  // A second connect while connected starts nothing.
  const auto before = CallNames();
  KOVA_Manager::Connect();
  EXPECT_EQ(CallNames(), before);
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.startCount, 1);
}

TEST_F(StaticSession, DisconnectStopsThreadAndDongleAndReconnects) {
  KOVA_Manager::DisConnect();  // not connected: nothing
  EXPECT_TRUE(CallNames().empty());

  // Several rounds show that a disconnect leaves nothing behind that blocks the next connect; the
  // start and stop counts must both end at 3.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    KOVA_Manager::Connect();
    ASSERT_TRUE(KOVA_Manager::IsReceiving());
    KOVA_Manager::DisConnect();
    EXPECT_FALSE(KOVA_Manager::IsConnected());
    EXPECT_FALSE(KOVA_Manager::IsReceiving());
    // The stop has to be the last call, so nothing is sent to the library after the dongle has
    // stopped.
    EXPECT_EQ(CallNames().back(), "kovaDongleStop");
  }
  KovaSimSettings settings{};
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.startCount, 3);
  EXPECT_EQ(settings.stopCount, 3);
  EXPECT_EQ(settings.running, 0);

  // Restarting the stream while it runs replaces the thread cleanly.
  KOVA_Manager::StartDataStreaming();
  KOVA_Manager::StartDataStreaming();
  EXPECT_TRUE(KOVA_Manager::IsReceiving());
  // One stop is enough after two starts: starts are not counted, and no earlier thread keeps the
  // session receiving.
  KOVA_Manager::StopDataStreaming();
  EXPECT_FALSE(KOVA_Manager::IsReceiving());
}

TEST_F(StaticSession, DisconnectReleasesTheWarningTimers) {
  // The warning timers run on this clock, so a minute passes at once and without real waiting.
  kova_test::ManualTimerClock clock;
  KOVA::KOVA_GloveStatus& status = KOVA_Manager::GetGloveStatus();
  KOVA_Manager::Connect();
  kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_Magneticed);
  // Events are delivered on another thread. The flush waits up to 20 s for them and returns 1 once
  // they are through, so the timer checks below do not race with delivery.
  ASSERT_EQ(kovaSim_FlushEvents(20000), 1);
  ASSERT_TRUE(status.IsWarningTimerArmed(KOVA::Hand::LEFT));
  ASSERT_TRUE(status.IsWarningTimerArmed(KOVA::Hand::RIGHT));
  KOVA_Manager::DisConnect();
  EXPECT_FALSE(status.IsWarningTimerArmed(KOVA::Hand::LEFT));
  EXPECT_FALSE(status.IsWarningTimerArmed(KOVA::Hand::RIGHT));
  // 60 s is well past the default 15 s delay, so a timer left armed would have turned the status
  // Bad. It stays Fair because disconnecting drops the timer but does not reset the magnetic
  // status.
  clock.Advance(std::chrono::seconds(60));
  EXPECT_EQ(status.LeftMagneticStatus(), KOVA::MagneticStatus::Fair);
  EXPECT_EQ(status.RightMagneticStatus(), KOVA::MagneticStatus::Fair);
}

TEST_F(StaticSession, VibrationReachesTheLibraryConnectedOrNot) {
  KOVA_Manager::EnableLeftVibration(200);
  KOVA_Manager::Connect();
  KOVA_Manager::EnableRightVibration(150);
  KOVA_Manager::EnableBothGlovesVibration(100, 300);
  ASSERT_EQ(kovaSim_VibrationCount(), 3u);
  KovaSimVibration v[3]{};
  for (uint32_t i = 0; i < 3; ++i) kovaSim_GetVibration(i, &v[i]);
  EXPECT_EQ(v[0].kind, KOVA_SIM_VIB_LEFT);
  EXPECT_EQ(v[0].leftTimeSpan, 200);
  EXPECT_EQ(v[1].kind, KOVA_SIM_VIB_RIGHT);
  EXPECT_EQ(v[1].rightTimeSpan, 150);
  EXPECT_EQ(v[2].kind, KOVA_SIM_VIB_BOTH);
  EXPECT_EQ(v[2].leftTimeSpan, 100);
  EXPECT_EQ(v[2].rightTimeSpan, 300);
  // A request for both gloves counts once for each hand: left has 200 and 100, right has 150 and
  // 300, which makes two apiece.
  EXPECT_EQ(KOVA_Manager::VibrationRequests(KOVA::Hand::LEFT), 2u);
  EXPECT_EQ(KOVA_Manager::VibrationRequests(KOVA::Hand::RIGHT), 2u);
  KOVA_Manager::ResetForTests();
  EXPECT_EQ(KOVA_Manager::VibrationRequests(KOVA::Hand::LEFT), 0u);
}

TEST_F(StaticSession, LibraryCallbacksReachTheStatusHolders) {
  KOVA_Manager::Connect();
  KOVA_Manager::RegisterDongleStateChangedCallback();
  KOVA_Manager::RegisterDongleStateChangedCallback();  // once only
  EXPECT_EQ(kovaSim_CallCount("setDongleStateChangedHandle"), 1u);

  kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_LowPower);
  ASSERT_EQ(kovaSim_FlushEvents(20000), 1);
  // One glove event feeds two separate holders: this one counts frame time through Update(), while
  // the glove status uses warning timers.
  EXPECT_EQ(KOVA_Manager::magneticStatus().StatusLeft(), KOVA::MagneticStatus::Fair);
  EXPECT_EQ(KOVA_Manager::GetGloveStatus().RightPower(), KOVA::PowerLevel::Low);

  // The frame-driven countdown turns Fair into Bad after 5 s of frame time.
  KOVA_Manager::Update(4.9f);
  EXPECT_EQ(KOVA_Manager::magneticStatus().StatusLeft(), KOVA::MagneticStatus::Fair);
  // 4.9 s leaves 0.1 s of the countdown, so another 0.2 s takes it past the end.
  KOVA_Manager::Update(0.2f);
  EXPECT_EQ(KOVA_Manager::magneticStatus().StatusLeft(), KOVA::MagneticStatus::Bad);

  // Removing the dongle clears the magnetic state of both gloves.
  kovaSim_RemoveDongle();
  ASSERT_EQ(kovaSim_FlushEvents(20000), 1);
  EXPECT_EQ(KOVA_Manager::magneticStatus().StatusLeft(), KOVA::MagneticStatus::Good);
}

TEST_F(StaticSession, WristOffsetsFollowTheLibraryUnlessItReportsZero) {
  const float zero[3] = {0, 0, 0};
  kovaSim_SetWristOffsets(zero, zero);
  // An all-zero offset from the library counts as not set, and the session's own default is
  // returned instead.
  EXPECT_EQ(KOVA_Manager::LeftOffset(), glm::vec3(-0.025f, 0.063f, -0.04f));
  const float left[3] = {0.01f, 0.02f, 0.03f};
  const float right[3] = {-0.01f, -0.02f, -0.03f};
  kovaSim_SetWristOffsets(left, right);
  EXPECT_EQ(KOVA_Manager::LeftOffset(), glm::vec3(0.01f, 0.02f, -0.03f));
  EXPECT_EQ(KOVA_Manager::RightOffset(), glm::vec3(-0.01f, -0.02f, 0.03f));

  EXPECT_EQ(KOVA_Manager::DeviceTypeToSensorType(KOVA::OPTDeviceType::HTC_VIVE_Controller),
            OpticalSensorType::OST_HTC_VIVE_Controller);
  // This controller has no sensor type of its own here, although the bindings the session sends
  // name it as a VIVE tracker.
  EXPECT_EQ(KOVA_Manager::DeviceTypeToSensorType(KOVA::OPTDeviceType::Pico_Neo3_Controller),
            OpticalSensorType::OST_Unknown);
}

TEST_F(StaticSession, MissingLibraryFailsConnectAndEndsTheStreamWithAnError) {
  ::setenv(KOVA::KOVA_Device::kLibraryVariable, "/nonexistent/libNoGlove.so", 1);
  // Drops the library functions already bound, so the next call loads the library again, now from
  // the path in the variable.
  KOVA::KOVA_Device::ResetBindingsForTests();
  EXPECT_THROW(KOVA_Manager::Connect(), KOVA::KOVA_LibraryError);
  EXPECT_FALSE(KOVA_Manager::IsConnected());

  engine::LogCapture log;
  // Starting does not throw here. The load fails on the receive thread, which logs one error and
  // ends, so the test has to wait for the log.
  KOVA_Manager::StartDataStreaming();
  EXPECT_TRUE(kova_test::WaitFor([&] { return !log.texts(engine::LogLevel::kError).empty(); }));
  KOVA_Manager::StopDataStreaming();
  const auto errors = log.texts(engine::LogLevel::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("receive thread ended"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("libNoGlove.so"), std::string::npos) << errors[0];

  ::unsetenv(KOVA::KOVA_Device::kLibraryVariable);
  // Must follow the unsetenv, so that later tests bind to the normal library again.
  KOVA::KOVA_Device::ResetBindingsForTests();
}

}  // namespace

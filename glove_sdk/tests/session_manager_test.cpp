// The session manager through the real loading of the simulated library: connect, the worker
// cycle, the command queue and the engine step.
#include <gmock/gmock.h>

#include <algorithm>
#include <latch>
#include <thread>

#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using KOVA::KOVA_Manager_Thread;
using ::testing::ElementsAre;
using Cmd = KOVA_Manager_Thread::ECalibration_Command;
using State = KOVA_Manager_Thread::ECalibrationState;

// Returns the call log up to and including the first entry equal to the given name, so calls
// logged later cannot disturb an exact comparison. If the name is absent the whole log comes back,
// and the comparison then shows what was called instead.
std::vector<std::string> CallsUpTo(const std::string& last) {
  std::vector<std::string> calls = Calls();
  auto it = std::find(calls.begin(), calls.end(), last);
  if (it != calls.end()) calls.erase(it + 1, calls.end());
  return calls;
}

// Two threads making the first call together get one manager and one calibration folder
// (ThreadSanitizer watches the folder lookup).
TEST_F(SessionTest, FirstInstanceCallsFromTwoThreadsMakeOneManager) {
  // One round may miss a bad interleaving, so the race is repeated. The reset at the top of each
  // round makes the next call to Instance a first call again.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    KOVA_Manager_Thread::ResetForTests();
    std::latch start(2);
    KOVA_Manager_Thread* seen[2] = {nullptr, nullptr};
    std::string folder[2];
    // The latch holds each thread until both have arrived, so the two calls overlap as closely as
    // possible. Each thread writes only its own array elements, and these are read after the
    // joins, so the test adds no race of its own.
    auto first = [&](int i) {
      start.arrive_and_wait();
      seen[i] = &KOVA_Manager_Thread::Instance();
      folder[i] = seen[i]->DefaultPathAndName();
    };
    std::thread a(first, 0);
    std::thread b(first, 1);
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(folder[0], scratch.str() + "/CalibrationData.xml");
    EXPECT_EQ(folder[1], folder[0]);
  }
}

TEST_F(SessionTest, ConnectSendsTheConfigurationInOrder) {
  engine::LogCapture log;
  StartHost();
  EXPECT_EQ(log.texts(engine::LogLevel::kInfo), std::vector<std::string>{"StartKOVADongle"});
  // The handlers are registered and the tracker flag is settled before the dongle starts; the
  // settings follow the start. The flag is only tested here, because on a fresh simulator there is
  // nothing to remove.
  EXPECT_THAT(CallsUpTo("enableFreeVibratorSupport"),
              ElementsAre("setGloveStateChangedHandle", "setDongleStateChangedHandle",
                          "testSupportFlags", "kovaDongleStart", "forceWorkingHand",
                          "setReducedOutputDataFreq", "enableFingerAdbFixed",
                          "setWristPositionInTrackerFrame", "enableFreeVibratorSupport"));
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.startCount, 1);
  EXPECT_EQ(s.workingHand, WorkingHand::WH_DoubleHands);
  EXPECT_EQ(s.reducedOutputDataFreq, 1u);
  EXPECT_EQ(s.fingerAdbFixed, 1);
  EXPECT_EQ(s.freeVibratorSupport, 1);
  // The library receives z as 0.04, while LeftOffset and RightOffset hand it out negated, as
  // -0.04. The wrist offset test further down checks that other side.
  EXPECT_THAT(s.leftWristOffset, ElementsAre(-0.025f, 0.063f, 0.04f));
  EXPECT_THAT(s.rightWristOffset, ElementsAre(0.04f, -0.052f, 0.04f));
  // Not connected yet while connecting, so the two bindings were dropped.
  EXPECT_EQ(kovaSim_BindingCount(), 0u);
  EXPECT_TRUE(manager().IsStartDongle);
  EXPECT_TRUE(manager().IsWorkerRunning());
}

TEST_F(SessionTest, ConnectSendsTheHostsFingerFixValue) {
  // Both values are tried, so a constant sent in place of the host's setting would fail one of the
  // two passes.
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    KOVA_Manager_Thread::ResetForTests();
    kova_test::ResetQuietSimulator();
    engine::World own;  // a fresh host each time: it connects when it wakes
    engine::GameObject& object = own.CreateObject("KovaHost");
    // The object is inactive while the component is added, so the host wakes, and connects, only
    // at the second SetActive, when it is fully built.
    object.SetActive(false);
    object.AddComponent<KOVA::Kova_Thread_Behaviour>(/*inertia=*/false, fixed);
    object.SetActive(true);
    KovaSimSettings s{};
    kovaSim_GetSettings(&s);
    EXPECT_EQ(s.startCount, 1);
    EXPECT_EQ(s.fingerAdbFixed, fixed ? 1 : 0);
    EXPECT_EQ(kovaSim_CallCount("enableFingerAdbFixed"), 1u);
    // The manager is reset while this pass's world and host still exist; both are destroyed at the
    // end of the loop body.
    KOVA_Manager_Thread::ResetForTests();
  }
}

TEST_F(SessionTest, InertiaConnectAppendsWithoutTrackerFirstAndCloseRemovesIt) {
  StartHost(/*inertia=*/true);
  // In inertia mode the flag is appended without being tested first, and this happens before the
  // start. The optical connect instead tests for it and removes it if found.
  EXPECT_THAT(CallsUpTo("kovaDongleStart"),
              ElementsAre("setGloveStateChangedHandle", "setDongleStateChangedHandle",
                          "appendSupportFlags", "kovaDongleStart"));
  EXPECT_EQ(kovaSim_TestSupportFlag("WithoutTracker"), 1);

  kovaSim_ClearCallLog();
  manager().RequestCloseConnect();
  // Closing undoes the append before it stops the dongle, so the flag does not carry over into a
  // later optical connect.
  EXPECT_THAT(Calls(), ElementsAre("testSupportFlags", "removeSupportFlags", "kovaDongleStop"));
  EXPECT_EQ(kovaSim_TestSupportFlag("WithoutTracker"), 0);
  EXPECT_FALSE(manager().IsStartDongle);
  EXPECT_FALSE(manager().IsConected());
  EXPECT_FALSE(manager().IsWorkerRunning());
}

TEST_F(SessionTest, OpticalConnectRemovesALeftoverWithoutTrackerFlag) {
  // Sets the flag directly in the library, as an earlier inertia session could have left it. The
  // log is cleared next so that this call does not appear in the expected list.
  appendSupportFlags("WithoutTracker");
  kovaSim_ClearCallLog();
  StartHost();
  EXPECT_THAT(CallsUpTo("kovaDongleStart"),
              ElementsAre("setGloveStateChangedHandle", "setDongleStateChangedHandle",
                          "testSupportFlags", "removeSupportFlags", "kovaDongleStart"));
}

TEST_F(SessionTest, SecondConnectDoesNothing) {
  StartConnected();
  const uint64_t cycles = manager().WorkerCycles();
  kovaSim_ClearCallLog();
  // A connect request while the dongle is already started must return before it makes any library
  // call. The start count of 1 and the running cycle counter show that neither the dongle nor the
  // worker was restarted.
  manager().RequestConnect(false);
  EXPECT_TRUE(Calls().empty());
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.startCount, 1);
  // The same worker goes on counting its cycles.
  EXPECT_TRUE(WaitCycles(1));
  EXPECT_GT(manager().WorkerCycles(), cycles);
}

TEST_F(SessionTest, RequestsAreDroppedUnlessStartedAndConnected) {
  KOVA_Manager_Thread& m = manager();  // created, never connected
  KOVA::KOVA_Optic_DataS samples;
  const float pos[3] = {1, 2, 3};
  const float rot[4] = {0, 0, 0, 1};
  // A value other than 0 is needed here, or the reset made by the dropped command could not be
  // seen.
  m.SetCalibrationpercent(55);
  m.AddCalibrationCommand(Cmd::EVCalibration);
  EXPECT_EQ(m.Calibrationpercent(), 0);  // reset even though the command is dropped
  m.AddOpticData("tracker", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
  m.AddOptiSensorBindData(GloveMod::GM_LeftGlove, "tracker",
                          OpticalSensorType::OST_HTC_VIVE_Tracker);
  // The getters are asked on the queue itself: false means that nothing was stored, not merely
  // that nothing has been sent yet.
  EXPECT_FALSE(m.GetCommand().GetSendCalibration());
  EXPECT_FALSE(m.GetCommand().GetSendOpticData(samples));
  EXPECT_FALSE(m.GetCommand().GetSenserOpticData());

  // Started, but the dongle is gone: still dropped.
  StartConnected();
  kovaSim_RemoveDongle();
  // The connected flag follows the dongle in an engine step, so frames have to run until it drops.
  // Queueing before that would still be accepted and the checks below would fail.
  ASSERT_TRUE(FrameUntil([&] { return !m.IsConected(); }));
  m.AddCalibrationCommand(Cmd::EPreCalibration);
  m.AddOpticData("tracker", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
  m.SetBindTrackedObjectInfo(false);
  EXPECT_FALSE(m.GetCommand().GetSendCalibration());
  EXPECT_FALSE(m.GetCommand().GetSendOpticData(samples));
  EXPECT_FALSE(m.GetCommand().GetSenserOpticData());
}

TEST_F(SessionTest, QueuedSamplesAndBindingsReachTheLibraryInOrder) {
  StartConnected();
  const float p1[3] = {0.1f, 0.2f, 0.3f};
  const float q1[4] = {0, 0, 0, 1};
  float reused[3] = {0.5f, 0.6f, 0.7f};
  manager().AddOpticData("Pico Neo3 Controller left", OpticalSensorType::OST_HTC_VIVE_Tracker, p1,
                         q1);
  manager().AddOpticData("Pico Neo3 Controller right", OpticalSensorType::OST_HTC_VIVE_Tracker,
                         reused, q1);
  reused[0] = 99.0f;  // the queue holds its own copy
  // One call queues two bindings, left hand first and then right, and returns true when they were
  // accepted. Connect makes the same request too early, which is why the binding count is still 0
  // after it.
  EXPECT_TRUE(manager().SetBindTrackedObjectInfo(false));
  // The worker thread sends the queued items, so the test waits for both counts before it looks at
  // the records.
  ASSERT_TRUE(
      WaitFor([] { return kovaSim_BindingCount() == 2 && kovaSim_OpticalSampleCount() == 2; }));

  KovaSimOpticalSample a{}, b{};
  // Index 0 is the sample queued first, so reading the two records by index also checks that the
  // queue keeps its order.
  ASSERT_EQ(kovaSim_GetOpticalSample(0, &a), 1);
  ASSERT_EQ(kovaSim_GetOpticalSample(1, &b), 1);
  EXPECT_STREQ(a.sensorIdentity, "Pico Neo3 Controller left");
  EXPECT_THAT(a.pos, ElementsAre(0.1f, 0.2f, 0.3f));
  EXPECT_STREQ(b.sensorIdentity, "Pico Neo3 Controller right");
  EXPECT_THAT(b.pos, ElementsAre(0.5f, 0.6f, 0.7f));

  KovaSimBinding left{}, right{};
  ASSERT_EQ(kovaSim_GetBinding(0, &left), 1);
  ASSERT_EQ(kovaSim_GetBinding(1, &right), 1);
  EXPECT_EQ(left.hand, GloveMod::GM_LeftGlove);
  EXPECT_STREQ(left.trackerIdentity, "Pico Neo3 Controller left");
  EXPECT_EQ(left.sensorType, OpticalSensorType::OST_HTC_VIVE_Tracker);
  EXPECT_EQ(right.hand, GloveMod::GM_RightGlove);
  EXPECT_STREQ(right.trackerIdentity, "Pico Neo3 Controller right");
}

TEST_F(SessionTest, VPoseRunsPrepareThenStartAndPollsUntilDone) {
  StartConnected();
  kovaSim_StickCalibrationPercent(100);  // the first poll already reads 100
  // Clearing the log after the connect makes the lists and counts below cover the calibration
  // alone.
  kovaSim_ClearCallLog();
  KOVA::KOVA_Calibration::StartCalibration(KOVA::KOVA_Pose::VPose);
  ASSERT_TRUE(WaitFor([&] { return manager()._CalibrationState == State::ECalibrationVend; }));
  EXPECT_THAT(Calls(), ElementsAre("calibrationPrepare", "startCalibration"));
  EXPECT_EQ(manager().Calibrationpercent(), 100);
  // Polled once, in a cycle after the start; a finished pose is not polled again.
  EXPECT_EQ(kovaSim_CallCount("getCalibratingPercent"), 1u);
  // Three further cycles give a worker that kept polling the chance to raise the count above 1.
  ASSERT_TRUE(WaitCycles(3));
  EXPECT_EQ(kovaSim_CallCount("getCalibratingPercent"), 1u);
  EXPECT_EQ(manager().Calibrationpercent(), 100);
}

TEST_F(SessionTest, ACycleThatRanCommandsDoesNotPoll) {
  StartConnected();
  KOVA_Manager_Thread& m = manager();
  kovaSim_StickCalibrationPercent(40);  // the pose never completes
  ParkWorker();
  kovaSim_ClearCallLog();
  // The commands go straight into the queue because the manager drops requests while the worker is
  // parked as not connected. Both are then waiting when the worker resumes, so a single cycle runs
  // them.
  m.GetCommand().AddCalibrationCommand(Cmd::EPreCalibration);
  m.GetCommand().AddCalibrationCommand(Cmd::EVCalibration);
  m.SetIsConected(true);
  // Four reads mean that at least three cycles followed the one that ran the commands. The worker
  // is parked again before counting, so the two counters cannot move between the comparisons.
  ASSERT_TRUE(WaitFor([] { return kovaSim_CallCount("readBVHData") >= 4; }));
  ParkWorker();
  EXPECT_THAT(Calls(), ElementsAre("calibrationPrepare", "startCalibration"));
  // Nothing is pending, so each connected cycle read once; all but the first one polled.
  const uint64_t cycles = kovaSim_CallCount("readBVHData");
  // The cycle that ran the commands read frames but did not ask for the percentage. With 4 reads
  // there are 3 polls.
  EXPECT_EQ(kovaSim_CallCount("getCalibratingPercent"), cycles - 1);
  EXPECT_EQ(m.Calibrationpercent(), 40);
  EXPECT_EQ(m._CalibrationState, State::ECalibrationVing);
}

TEST_F(SessionTest, OneCycleReadsTheWholeBacklog) {
  StartConnected();
  KOVA_Manager_Thread& m = manager();
  // With the worker parked, all fifty frames are pending before the first read. Otherwise they
  // could be spread over several cycles and the test would prove nothing about one cycle.
  ParkWorker();
  for (int i = 1; i <= 50; ++i) {
    // Odd indices go to the left hand and even ones to the right, so 1 to 50 gives 25 frames for
    // each.
    const GloveBVHData f =
        kova_sim::MakeFrame(i % 2 == 1 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove, 0, i);
    ASSERT_EQ(kovaSim_QueueFrame(&f), 1);
  }
  kovaSim_ClearCallLog();
  m.SetIsConected(true);
  // The device status is read right after the frames, in the same cycle.
  ASSERT_TRUE(WaitFor([] { return kovaSim_CallCount("readDeviceStatus") >= 1; }));
  EXPECT_EQ(kovaSim_PendingFrames(), 0u);
  EXPECT_EQ(m.FramesRead(KOVA::Hand::LEFT), 25u);
  EXPECT_EQ(m.FramesRead(KOVA::Hand::RIGHT), 25u);
}

TEST_F(SessionTest, ProgressClimbsWhilePolledAndAPoseCompletesTheCalibration) {
  KOVA::Kova_Thread_Behaviour& host = StartConnected(/*inertia=*/true);
  engine::GameObject& leftHand = world.CreateObject("LeftHand");
  engine::GameObject& rightHand = world.CreateObject("RightHand");
  engine::GameObject& handMenu = world.CreateObject("HandMenu");
  host.mLeft = &leftHand.AddComponent<KOVA::KOVA_InertiaInstance>();
  host.mRight = &rightHand.AddComponent<KOVA::KOVA_InertiaInstance>();
  host.mHandLeft = &handMenu;
  host.SetVisibleHandMenu(true);
  EXPECT_FALSE(handMenu.activeSelf());  // hidden until a calibration has completed

  kovaSim_SetCalibrationSeconds(1.0);
  manager().AddCalibrationCommand(Cmd::EPCalibration);
  // The simulated clock may only move once the pose has started; time advanced earlier would not
  // count towards its progress. Half of the one-second calibration then reads as 50.
  ASSERT_TRUE(WaitFor([&] { return manager()._CalibrationState == State::ECalibrationPing; }));
  kovaSim_AdvanceTime(0.5);
  ASSERT_TRUE(WaitFor([&] { return manager().Calibrationpercent() == 50; }));
  EXPECT_FALSE(manager().IsCalibrationComplete);

  kovaSim_AdvanceTime(0.5);
  ASSERT_TRUE(WaitFor([&] { return manager().IsCalibrationComplete.load(); }));
  EXPECT_EQ(manager()._CalibrationState, State::ECalibrationPend);
  EXPECT_EQ(manager().Calibrationpercent(), 100);
  // The worker only raises this flag when the pose completes. The hand transforms and the menu
  // change in the next engine step, on the engine thread.
  EXPECT_TRUE(host.isResetRoot);

  world.Frame();  // the host resets the hand roots (inertia-only) and shows the hand menu
  EXPECT_FALSE(host.isResetRoot);
  EXPECT_TRUE(host.VisibleHandMenu());
  EXPECT_TRUE(handMenu.activeSelf());
  EXPECT_NEAR(leftHand.transform().localEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_NEAR(rightHand.transform().localEulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(SessionTest, HandRootsAreResetOnlyInInertiaModeAndTheMenuShowsEitherWay) {
  KOVA::Kova_Thread_Behaviour& host = StartHost();
  engine::GameObject& hand = world.CreateObject("LeftHand");
  engine::GameObject& handMenu = world.CreateObject("HandMenu");
  // With one hand missing, the reset has to skip the absent one and still turn the other and show
  // the menu.
  host.mLeft = &hand.AddComponent<KOVA::KOVA_InertiaInstance>();  // mRight stays absent
  host.mHandLeft = &handMenu;
  // This frame must come before the loop: a reset asked for before the host's first run is
  // dropped, and the first case would then never show the menu.
  world.Frame();  // the host's first run clears any pending reset
  struct Case {
    bool inertia;
    float yaw;
  };
  for (const Case c : {Case{false, 0.0f}, Case{true, 180.0f}}) {
    SCOPED_TRACE(c.inertia);
    // Each case starts from yaw 0 and a hidden menu, so a result left by the previous case cannot
    // pass for a new one.
    hand.transform().SetLocalEulerAngles(glm::vec3(0.0f));
    handMenu.SetActive(false);
    host.isInertia = c.inertia;  // copied into the manager by the next host step
    host.ResetHandRoot();        // as the worker does when the P-pose completes
    world.Frame();
    EXPECT_FALSE(host.isResetRoot);
    EXPECT_NEAR(hand.transform().localEulerAngles().y, c.yaw, 1e-3f);
    EXPECT_TRUE(handMenu.activeSelf());
  }
}

TEST_F(SessionTest, TheHostsFirstRunDropsAResetAskedBeforeIt) {
  KOVA::Kova_Thread_Behaviour& host = StartHost(/*inertia=*/true);
  engine::GameObject& hand = world.CreateObject("LeftHand");
  engine::GameObject& handMenu = world.CreateObject("HandMenu");
  host.mLeft = &hand.AddComponent<KOVA::KOVA_InertiaInstance>();
  host.mHandLeft = &handMenu;
  host.ResetHandRoot();  // before the host has run at all
  // The first run clears the request instead of carrying it out. The host is in inertia mode, so
  // an executed reset would have turned the hand to 180 degrees and shown the menu.
  world.Frame();
  EXPECT_FALSE(host.isResetRoot);
  EXPECT_FALSE(host.VisibleHandMenu());
  EXPECT_NEAR(hand.transform().localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(SessionTest, ThreeLeftFramesAndOneRightAreCoalescedToTheNewestPerHand) {
  StartConnected();
  // Park the worker (dongle gone) so that every frame is pending before the next read.
  kovaSim_RemoveDongle();
  ASSERT_TRUE(FrameUntil([&] { return !manager().IsConected(); }));
  ASSERT_TRUE(WaitCycles(2));
  // The counters are noted while the worker is paused, so the later checks measure only what this
  // test queues.
  const uint64_t takenLeft = manager().FramesTaken(KOVA::Hand::LEFT);
  const uint64_t takenRight = manager().FramesTaken(KOVA::Hand::RIGHT);

  GloveBVHData both = kova_sim::MakeFrame(GloveMod::GM_BothGloves, 1, 90, 9.0f);
  GloveBVHData unknown = kova_sim::MakeFrame(GloveMod::GM_Unknown, 1, 91, 9.0f);
  for (int i = 1; i <= 3; ++i) {
    // The index and the data both carry i, so the values seen at the end tell which of the three
    // frames was delivered.
    GloveBVHData left = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, i, float(i));
    ASSERT_EQ(kovaSim_QueueFrame(&left), 1);
    if (i == 2) {
      ASSERT_EQ(kovaSim_QueueFrame(&both), 1);  // read and dropped
      ASSERT_EQ(kovaSim_QueueFrame(&unknown), 1);
    }
  }
  GloveBVHData right = kova_sim::MakeFrame(GloveMod::GM_RightGlove, 0, 7, 7.0f);
  ASSERT_EQ(kovaSim_QueueFrame(&right), 1);

  kovaSim_ReturnDongle();
  ASSERT_TRUE(FrameUntil([&] { return manager().IsConected(); }));
  ASSERT_TRUE(WaitFor([] { return kovaSim_PendingFrames() == 0; }));
  // An empty library queue does not yet mean that the last frame has reached the mailbox. One more
  // cycle makes sure the worker has finished with it before the engine step takes the frames.
  ASSERT_TRUE(WaitCycles(1));
  world.Frame();

  KOVA::KOVA_Source& source = manager().GetKOVASource();
  // Three left frames were read, but each hand's mailbox slot holds one, so the engine step takes
  // a single left frame, the newest.
  EXPECT_EQ(manager().FramesTaken(KOVA::Hand::LEFT), takenLeft + 1);
  EXPECT_EQ(manager().FramesTaken(KOVA::Hand::RIGHT), takenRight + 1);
  EXPECT_EQ(manager().LastFrame(KOVA::Hand::LEFT).frameIndex, 3);
  EXPECT_EQ(manager().LastFrame(KOVA::Hand::RIGHT).frameIndex, 7);
  EXPECT_EQ(source.GetReceivedPosition(0, KOVA::Hand::LEFT), glm::vec3(3.0f));
  EXPECT_EQ(source.GetReceivedRotation(20, KOVA::Hand::RIGHT), glm::vec3(7.0f, -7.0f, -7.0f));
  // The read counter goes up for each frame of a hand, even one replaced before it was taken. The
  // two frames for neither hand are counted on neither side.
  EXPECT_EQ(manager().FramesRead(KOVA::Hand::LEFT), 3u);
  EXPECT_EQ(manager().FramesRead(KOVA::Hand::RIGHT), 1u);

  world.Frame();  // nothing new
  EXPECT_EQ(manager().FramesTaken(KOVA::Hand::LEFT), takenLeft + 1);
  EXPECT_EQ(manager().FramesTaken(KOVA::Hand::RIGHT), takenRight + 1);
}

TEST_F(SessionTest, DeviceStatusOutOfRangeReadsUnknownAndFlagsOnlyChanges) {
  StartConnected();  // the derived status is "both gloves", a change from the initial Unknown
  KOVA::KOVA_GloveStatus& status = KOVA_Manager_Thread::GetGloveStatus();
  manager().m_Kova_StatueData->GetstatusData();  // clears the flag of that first change

  struct Step {
    int32_t code;
    KOVA::GloveStatus expected;
    bool changed;
    bool left, right;
  };
  // The rows run in order and each one depends on the status before it. Code 7 turns both gloves
  // into Unknown, which is a change; a second 7 and then -5 also give Unknown, so neither raises
  // the flag.
  const Step steps[] = {
      {7, KOVA::GloveStatus::Unknown, true, false, false},
      {7, KOVA::GloveStatus::Unknown, false, false, false},
      {-5, KOVA::GloveStatus::Unknown, false, false, false},
      {2, KOVA::GloveStatus::LeftGloveAvailable, true, true, false},
      {3, KOVA::GloveStatus::RightGloveAvailable, true, false, true},
      {4, KOVA::GloveStatus::BothGloveAvailable, true, true, true},
      {1, KOVA::GloveStatus::NoGlove, true, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    kovaSim_SetDeviceStatus(step.code);
    // The cycle under way may have read the status before the new code was set. Waiting for two
    // makes sure that one full cycle has seen it.
    ASSERT_TRUE(WaitCycles(2));
    EXPECT_EQ(status.Status(), step.expected);
    // The flag has to be checked before GetstatusData, which clears it as it returns the status.
    EXPECT_EQ(manager().m_Kova_StatueData->isChange(), step.changed);
    EXPECT_EQ(manager().m_Kova_StatueData->GetstatusData(), step.expected);
    EXPECT_EQ(status.IsLeftGloveAvailable(), step.left);
    EXPECT_EQ(status.IsRightGloveAvailable(), step.right);
  }
}

TEST_F(SessionTest, WristOffsetsFollowTheLibraryUnlessItReportsZero) {
  StartConnected();
  const float zero[3] = {0, 0, 0};
  // Zero vectors from the library are ignored, so the offsets sent at connect stay in force, read
  // back with z negated.
  kovaSim_SetWristOffsets(zero, zero);
  EXPECT_EQ(KOVA_Manager_Thread::LeftOffset(), glm::vec3(-0.025f, 0.063f, -0.04f));
  EXPECT_EQ(KOVA_Manager_Thread::RightOffset(), glm::vec3(0.04f, -0.052f, -0.04f));

  const float left[3] = {0.1f, 0.2f, 0.3f};
  // The zero y is deliberate: a single zero component must not make the whole vector count as
  // unreported. The result keeps x and y and turns z from -0.2 into 0.2.
  const float right[3] = {-0.1f, 0.0f, -0.2f};
  kovaSim_SetWristOffsets(left, right);
  EXPECT_EQ(KOVA_Manager_Thread::LeftOffset(), glm::vec3(0.1f, 0.2f, -0.3f));
  EXPECT_EQ(KOVA_Manager_Thread::RightOffset(), glm::vec3(-0.1f, 0.0f, 0.2f));

  kovaSim_SetWristOffsets(zero, zero);  // a later zero keeps the last good value
  EXPECT_EQ(KOVA_Manager_Thread::LeftOffset(), glm::vec3(0.1f, 0.2f, -0.3f));
}

TEST_F(SessionTest, VibrationParametersAreMapped) {
  StartConnected();
  struct Case {
    int index, level;
    VibratorTag tag;
    VibratingLevel expected;
  };
  // Indices 7 and 0 both select all vibrators. Levels 1, 2 and 3 give low, middle and high, and
  // the values outside that range, 0 and 4, also give high.
  const Case cases[] = {
      {7, 0, VibratorTag::VT_All, VibratingLevel::VL_High},
      {1, 1, VibratorTag::VT_1, VibratingLevel::VL_Low},
      {2, 2, VibratorTag::VT_2, VibratingLevel::VL_Middle},
      {4, 3, VibratorTag::VT_4, VibratingLevel::VL_High},
      {0, 4, VibratorTag::VT_All, VibratingLevel::VL_High},
  };
  for (const Case& c : cases) manager().Vibrate(c.index, c.level, 500, 1);
  // There is no wait here, because Vibrate reaches the library on the calling thread and not
  // through the worker. The records come in call order, so record i belongs to case i.
  ASSERT_EQ(kovaSim_VibrationCount(), std::size(cases));
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    KovaSimVibration v{};
    ASSERT_EQ(kovaSim_GetVibration(i, &v), 1);
    EXPECT_EQ(v.kind, KOVA_SIM_VIB_FREE);
    EXPECT_EQ(v.param.vibratorTag, cases[i].tag);
    EXPECT_EQ(v.param.vibrationEffect.vibratingLevel, cases[i].expected);
    EXPECT_EQ(v.param.vibrationEffect.duration, 500u);
    EXPECT_EQ(v.param.vibrationEffect.times, 1u);
  }
}

TEST_F(SessionTest, CalibrationFilesAreNamedPerMode) {
  struct Case {
    bool inertia;
    const char* name;
  };
  for (const Case c :
       {Case{false, "/CalibrationData.xml"}, Case{true, "/CalibrationInertiaData.xml"}}) {
    SCOPED_TRACE(c.name);
    KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
    kova_test::ScratchFolder folder;
    const std::string data = folder.str() + "/data";  // created by the save
    engine::Application::SetPersistentDataPath(data);
    KOVA_Manager_Thread& m = manager();
    m.isInertia = c.inertia;
    const std::string expected = data + c.name;
    EXPECT_EQ(m.DefaultPathAndName(), expected);
    engine::LogCapture log;
    EXPECT_FALSE(m.LoadCalibrationData());  // no file yet: the library is not asked
    EXPECT_EQ(kovaSim_CalibrationFileOpCount(), 0u);
    EXPECT_TRUE(log.texts().empty());

    EXPECT_TRUE(m.SaveCalibrationData());
    EXPECT_TRUE(m.CheckLoadFile());
    EXPECT_TRUE(m.LoadCalibrationData());
    EXPECT_EQ(log.texts(engine::LogLevel::kInfo), std::vector<std::string>{"m_Path =" + data});
    EXPECT_EQ(log.texts(engine::LogLevel::kError), std::vector<std::string>{"LoadCalibrationData"});
    ASSERT_EQ(kovaSim_CalibrationFileOpCount(), 2u);
    KovaSimFileOp save{}, load{};
    kovaSim_GetCalibrationFileOp(0, &save);
    kovaSim_GetCalibrationFileOp(1, &load);
    EXPECT_EQ(save.save, 1);
    EXPECT_EQ(std::string(save.path), expected);
    EXPECT_EQ(load.save, 0);
    EXPECT_EQ(std::string(load.path), expected);

    // A damaged file: refused, said so, and kept as it is.
    kova_test::WriteBytes(expected, "damaged");
    engine::LogCapture refused;
    EXPECT_FALSE(m.LoadCalibrationData());
    EXPECT_EQ(refused.texts(engine::LogLevel::kError),
              (std::vector<std::string>{"LoadCalibrationData",
                                        "The calibration file " + expected +
                                            " could not be loaded: the glove library refused it "
                                            "(its log says why); calibrate again."}));
    EXPECT_EQ(kova_test::ReadBytes(expected), "damaged");
  }
}

TEST_F(SessionTest, DongleRemovalClearsSensorsAndPausesReadingUntilItReturns) {
  StartConnected();
  const SensorModuleStatus module{12, 80, 70, 1};
  ASSERT_EQ(kovaSim_SetSensorModule(3, &module), 1);
  // The worker copies the sensor table in its own cycle, so the test waits until the values have
  // arrived; otherwise the cleared table below could be one that was never filled.
  ASSERT_TRUE(WaitFor([&] { return manager().sensorInfor().Get(3)._energyValue == 80; }));
  // One generated step gives a frame for each hand, hence the result of 2.
  ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
  ASSERT_TRUE(FrameUntil([&] { return manager().FramesTaken(KOVA::Hand::LEFT) == 1; }));

  kovaSim_RemoveDongle();
  // Waits until the removal callback has been delivered. The table is checked straight afterwards,
  // before any engine step, since the callback itself clears it.
  ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
  const KOVA::SensorInfor cleared = manager().sensorInfor().Get(3);
  EXPECT_EQ(cleared._energyValue, 0u);
  EXPECT_EQ(cleared._signalValue, 0u);
  EXPECT_EQ(cleared._online, 0);
  ASSERT_TRUE(FrameUntil([&] { return !manager().IsConected(); }));
  ASSERT_TRUE(WaitCycles(2));
  // One cycle may still have read the status between the removal and the engine step that
  // paused the worker; from here on nothing is read.
  const KOVA::GloveStatus statusPaused = KOVA_Manager_Thread::GetGloveStatus().Status();
  // The counts are noted only after the pause has taken hold. Three more cycles must then leave
  // both unchanged, which shows that the worker is alive but makes no reads.
  const uint64_t reads = kovaSim_CallCount("readBVHData");
  const uint64_t statusReads = kovaSim_CallCount("readDeviceStatus");
  ASSERT_TRUE(WaitCycles(3));
  EXPECT_EQ(kovaSim_CallCount("readBVHData"), reads);  // the worker only sleeps
  EXPECT_EQ(kovaSim_CallCount("readDeviceStatus"), statusReads);
  world.Frame();
  EXPECT_EQ(manager().FramesTaken(KOVA::Hand::LEFT), 1u);  // the last frame is not delivered again
  EXPECT_EQ(KOVA_Manager_Thread::GetGloveStatus().Status(), statusPaused);

  kovaSim_ReturnDongle();
  ASSERT_TRUE(FrameUntil([&] { return manager().IsConected(); }));
  ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
  // The count reaches 2, not 3: one frame was taken before the removal and one after the return,
  // with no repeat between them.
  ASSERT_TRUE(FrameUntil([&] { return manager().FramesTaken(KOVA::Hand::LEFT) == 2; }));
  EXPECT_GT(kovaSim_CallCount("readBVHData"), reads);
  ASSERT_TRUE(WaitFor([&] { return manager().sensorInfor().Get(3)._online == 1; }));
}

TEST_F(SessionTest, OnlyDongleRemovalClearsTheSensorTable) {
  StartConnected();
  const SensorModuleStatus module{12, 80, 70, 1};
  ASSERT_EQ(kovaSim_SetSensorModule(3, &module), 1);
  ASSERT_TRUE(WaitFor([&] { return manager().sensorInfor().Get(3)._energyValue == 80; }));
  ParkWorker();  // a running worker would refill the table
  // The insert event goes through the same handler route as the removal but must leave the stored
  // values alone, so they are checked before the removal event is raised.
  kovaSim_RaiseDongleEvent(DongleEvent::DE_Insert);
  ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
  EXPECT_EQ(manager().sensorInfor().Get(3)._energyValue, 80u);
  EXPECT_EQ(manager().sensorInfor().Get(3)._online, 1);
  kovaSim_RaiseDongleEvent(DongleEvent::DE_Removed);
  ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
  EXPECT_EQ(manager().sensorInfor().Get(3)._energyValue, 0u);
  EXPECT_EQ(manager().sensorInfor().Get(3)._online, 0);
}

TEST_F(SessionTest, MagneticCountdownRunsWhileTheDongleIsUnavailable) {
  StartConnected();
  kovaSim_RemoveDongle();
  ASSERT_TRUE(FrameUntil([&] { return !manager().IsConected(); }));
  kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
  KOVA::KOVA_MagneticStatus& magnetic = KOVA_Manager_Thread::magneticStatus();
  // A fixed step makes the countdown exact: 312 frames of 0.016 s come to 4.992 s, still Fair, and
  // one more gives 5.008 s and Bad.
  world.SetFixedFrameTime(0.016f);
  world.RunFrames(312);
  EXPECT_EQ(magnetic.StatusLeft(), KOVA::MagneticStatus::Fair);
  world.Frame();
  EXPECT_EQ(magnetic.StatusLeft(), KOVA::MagneticStatus::Bad);
  // Confirms that the dongle stayed away for the whole countdown, so the engine steps alone drove
  // it.
  EXPECT_FALSE(manager().IsConected());
}

TEST_F(SessionTest, PauseStopsTheDongleAndResumeReadsAgain) {
  StartConnected();
  manager().GamePause(true);
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.stopCount, 1);
  EXPECT_FALSE(manager().IsStartDongle);
  // The test waits here because the worker may still be finishing its last cycle when the pause
  // call returns.
  ASSERT_TRUE(WaitFor([&] { return !manager().IsWorkerRunning(); }));

  manager().GamePause(false);
  kovaSim_GetSettings(&s);
  // Resuming starts the dongle a second time and brings up a worker again. The connected flag
  // still needs engine steps to return, so frames run before new data is generated.
  EXPECT_EQ(s.startCount, 2);
  EXPECT_TRUE(manager().IsWorkerRunning());
  ASSERT_TRUE(FrameUntil([&] { return manager().IsConected(); }));
  ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
  EXPECT_TRUE(FrameUntil([&] { return manager().FramesTaken(KOVA::Hand::RIGHT) == 1; }));
}

TEST_F(SessionTest, HostSurvivesSceneLoadsAndKeepsStepping) {
  world.RegisterScene("Other", [](engine::World& w) { w.CreateObject("SceneObject"); });
  engine::GameObject& kept = world.CreateObject("Kept");
  kept.AddComponent<KOVA::KOVA_DontDestroy>();
  engine::GameObject& dropped = world.CreateObject("Dropped");
  // The option is cleared before the component first runs, because that first run is where it
  // takes effect. The object is then destroyed with the old scene.
  dropped.AddComponent<KOVA::KOVA_DontDestroy>().isDontDestroy = false;
  StartConnected();
  world.Frame();  // first run of the keep-alive components
  // These references can be tested after the scene load, when the plain C++ reference to the
  // dropped object no longer points to a live one.
  const engine::Ref<engine::GameObject> keptRef(&kept);
  const engine::Ref<engine::GameObject> droppedRef(&dropped);

  ASSERT_TRUE(world.LoadScene("Other"));
  world.Frame();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(droppedRef);
  EXPECT_NE(world.Find("KovaHost"), nullptr);
  ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
  // The frame reaches the left hand only if the host still steps the manager in the new scene, so
  // this proves more than that the host object can be found.
  EXPECT_TRUE(FrameUntil([&] { return manager().FramesTaken(KOVA::Hand::LEFT) == 1; }));
}

}  // namespace
}  // namespace session_test

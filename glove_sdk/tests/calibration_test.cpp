// The calibration service: poses turned into session commands, the shared progress, the pose
// table and the binding queries that go straight to the glove library.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glove_scene.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace {

using KOVA::CalibrationPose;
using KOVA::Hand;
using KOVA::KOVA_Calibration;
using KOVA::KOVA_Pose;
using KOVA::OPTDeviceType;
using ::testing::ElementsAre;

// The calibration calls the library received, in order.
std::vector<std::string> CalibrationCalls() {
  // The prefix match keeps every calibrationPrepare and startCalibration entry whatever its
  // argument and drops the rest, such as getCalibratingPercent polls. Entries stay in log order,
  // so callers can compare the sequence as a whole.
  std::vector<std::string> out;
  for (const std::string& c : kova_sim::CallLog()) {
    if (c.starts_with("calibrationPrepare") || c.starts_with("startCalibration")) {
      out.push_back(c);
    }
  }
  return out;
}

class Calibration : public hands_test::GloveScene {
 protected:
  // Waits until the library has been asked to start `pose`.
  bool StepUntilStarted(CalibrationPose pose) {
    // Builds the text the log holds for this call, with the library's own pose number: GCP_VPose
    // gives "startCalibration(5)", GCP_PPose "startCalibration(2)".
    const std::string call = "startCalibration(" + std::to_string(static_cast<int>(pose)) + ")";
    // The command travels through the session's queue, so it has to be waited for. The whole log
    // is searched each time: a start of the same pose logged earlier would end the wait at once.
    return StepUntil([&] {
      for (const std::string& c : CalibrationCalls()) {
        if (c == call) return true;
      }
      return false;
    });
  }
};

TEST_F(Calibration, VPosePreparesFirstAndSetsNoFlag) {
  Connect();
  // Cleared after connecting, so the exact list compared below holds only what this test caused.
  kovaSim_ClearCallLog();
  KOVA_Calibration::StartCalibration(KOVA_Pose::VPose);
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingPPose());
  ASSERT_TRUE(StepUntilStarted(CalibrationPose::GCP_VPose));
  // The pose number changes on the way: VPose is 4 for the application and 5 for the library. This
  // pose is also preceded by a prepare call, which the P pose in the next test does not send.
  EXPECT_THAT(CalibrationCalls(), ElementsAre("calibrationPrepare()", "startCalibration(5)"));
  // Polling starts after the commands ran.
  EXPECT_TRUE(StepUntil([] { return kovaSim_CallCount("getCalibratingPercent") > 0; }));
}

TEST_F(Calibration, UndefinedPosesQueueNothing) {
  Connect();
  kovaSim_ClearCallLog();
  // These values lie before, between and after the poses that have a library counterpart, which
  // are 0, 1 and 4.
  for (int v : {-1, 2, 3, 5}) KOVA_Calibration::StartCalibration(static_cast<KOVA_Pose>(v));
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingPPose());
  // Commands leave in order, so anything queued above would reach the library before this one.
  KOVA_Calibration::StartCalibration(KOVA_Pose::PPose);
  ASSERT_TRUE(StepUntilStarted(CalibrationPose::GCP_PPose));
  // A single entry is the proof: a command queued by one of the four undefined values would stand
  // before it.
  EXPECT_THAT(CalibrationCalls(), ElementsAre("startCalibration(2)"));
}

TEST_F(Calibration, FlagIsSetEvenWhenTheDisconnectedSessionDropsTheCommand) {
  KOVA::KOVA_Manager_Thread& m = manager();  // created, never connected
  // A leftover value, so that the 0 read below shows that starting a calibration resets the shared
  // progress even without a connection.
  m.SetCalibrationpercent(60);
  KOVA_Calibration::StartCalibration(KOVA_Pose::BPose);
  EXPECT_TRUE(KOVA_Calibration::IsCalibratingBPose());
  EXPECT_EQ(KOVA_Calibration::GetCalibrationProgress(KOVA_Pose::BPose), 0);
  // Reading the progress can clear the flag, but only at 100; a reading of 0 leaves it set.
  EXPECT_TRUE(KOVA_Calibration::IsCalibratingBPose());
  KOVA_Calibration::StartCalibration(KOVA_Pose::PPose);
  EXPECT_TRUE(KOVA_Calibration::IsCalibratingPPose());
  // The flags are set by the StartCalibration call itself, so a set flag does not tell that the
  // library was ever asked.
  EXPECT_EQ(kovaSim_CallCount("startCalibration"), 0u);
}

TEST_F(Calibration, ReadingExactly100ClearsOnlyTheAskedPosesFlag) {
  KOVA::KOVA_Manager_Thread& m = manager();
  KOVA_Calibration::StartCalibration(KOVA_Pose::BPose);
  KOVA_Calibration::StartCalibration(KOVA_Pose::PPose);
  struct Step {
    int64_t counter;
    KOVA_Pose pose;
    int expected;
    bool bFlag;
    bool pFlag;
  };
  // The rows depend on their order, because a cleared flag stays cleared for the rows after it. A
  // reading of 100 asked for VPose or Unknown clears nothing, and neither does 101 for BPose,
  // since the value must equal 100. Only then does 100 for BPose clear its flag while the P flag
  // stays.
  const Step steps[] = {
      {99, KOVA_Pose::BPose, 99, true, true},     {100, KOVA_Pose::VPose, 100, true, true},
      {100, KOVA_Pose::Unknown, 100, true, true}, {101, KOVA_Pose::BPose, 101, true, true},
      {100, KOVA_Pose::BPose, 100, false, true},  {99, KOVA_Pose::PPose, 99, false, true},
      {100, KOVA_Pose::PPose, 100, false, false},
  };
  for (const Step& s : steps) {
    // There is one counter for all poses; the pose passed to the read below decides only which
    // flag may be cleared.
    m.SetCalibrationpercent(s.counter);
    // This must come before the flag checks, as the read itself clears the flag.
    EXPECT_EQ(KOVA_Calibration::GetCalibrationProgress(s.pose), s.expected) << s.counter;
    EXPECT_EQ(KOVA_Calibration::IsCalibratingBPose(), s.bFlag) << s.counter;
    EXPECT_EQ(KOVA_Calibration::IsCalibratingPPose(), s.pFlag) << s.counter;
  }
}

TEST_F(Calibration, BPoseRunsToCompletionThroughTheSession) {
  kovaSim_SetCalibrationSeconds(2.0);
  Connect();
  KOVA_Calibration::StartCalibration(KOVA_Pose::BPose);
  ASSERT_TRUE(StepUntilStarted(CalibrationPose::GCP_BPose));
  // The worker writes the progress while the engine thread reads it.
  int last = 0;
  // Once false it stays false, so a single drop or a value above 100 is still reported after the
  // wait has ended.
  bool climbing = true;
  ASSERT_TRUE(StepUntil([&] {
    kovaSim_AdvanceTime(0.05);
    // The read that returns 100 also clears the B flag, which is why the flag is expected to be
    // down after the loop without another call.
    const int p = KOVA_Calibration::GetCalibrationProgress(KOVA_Pose::BPose);
    climbing = climbing && p >= last && p <= 100;
    last = p;
    return p == 100;
  }));
  EXPECT_TRUE(climbing);
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
}

// A completed calibration is saved by the session's engine step on its own, once: neither the
// frames after it nor a caller asking again save it a second time.
TEST_F(Calibration, ACompletedPPoseIsSavedOnceByTheSession) {
  kovaSim_SetCalibrationSeconds(1.0);
  Connect();
  KOVA::KOVA_Manager_Thread& manager = KOVA::KOVA_Manager_Thread::Instance();
  // The count before the save is also the index of the next file operation, and is used as such
  // below.
  const uint32_t before = kovaSim_CalibrationFileOpCount();
  KOVA_Calibration::StartCalibration(KOVA_Pose::PPose);
  ASSERT_TRUE(StepUntilStarted(CalibrationPose::GCP_PPose));
  // Progress is deliberately not read here: the save must happen without a caller polling for
  // completion.
  ASSERT_TRUE(StepUntil([&] {
    kovaSim_AdvanceTime(0.05);
    return manager.LastCalibrationSave() != KOVA::KOVA_Manager_Thread::ECalibrationSave::ENone;
  }));
  EXPECT_EQ(manager.LastCalibrationSave(), KOVA::KOVA_Manager_Thread::ECalibrationSave::ESaved);
  // Thirty more frames with the calibration already complete, then an explicit request: each could
  // save again, yet the count may grow by one only.
  for (int frame = 0; frame < 30; ++frame) world->Frame();
  manager.SaveCompletedCalibration();
  ASSERT_EQ(kovaSim_CalibrationFileOpCount(), before + 1);
  KovaSimFileOp op{};
  ASSERT_EQ(kovaSim_GetCalibrationFileOp(before, &op), 1);
  // The one recorded operation must be a save and must have succeeded.
  EXPECT_EQ(op.save, 1);
  EXPECT_EQ(op.ok, 1);
}

// Runs without the scene, so the mapping is checked with no session or library set up.
TEST(CalibrationPoses, TableGivesTheLibraryPose) {
  struct Case {
    int pose;
    CalibrationPose expected;
  };
  // Only 0, 1 and 4 have a library pose; gaps, negative values and values past the end all give
  // GCP_Unknown.
  const Case cases[] = {
      {0, CalibrationPose::GCP_BPose},   {1, CalibrationPose::GCP_PPose},
      {4, CalibrationPose::GCP_VPose},   {-1, CalibrationPose::GCP_Unknown},
      {2, CalibrationPose::GCP_Unknown}, {3, CalibrationPose::GCP_Unknown},
      {5, CalibrationPose::GCP_Unknown}, {-7, CalibrationPose::GCP_Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KOVA_Calibration::TransferPoseEnum(static_cast<KOVA_Pose>(c.pose)), c.expected)
        << c.pose;
  }
}

TEST_F(Calibration, DefaultPathIsReportedUnderTheApplicationDataFolder) {
  EXPECT_EQ(KOVA_Calibration::DefaultPath(), scratch.str() + "/appdata/KOVA");
  EXPECT_EQ(KOVA_Calibration::DefaultPathAndName(),
            scratch.str() + "/appdata/KOVA/CalibrationData");
  EXPECT_TRUE(KOVA_Calibration::SaveCalibrationData());
  EXPECT_TRUE(KOVA_Calibration::LoadCalibrationData());
  // Saving and loading succeeded above, yet nothing appeared under the reported path: these calls
  // do not create it.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "appdata"));
}

TEST_F(Calibration, BindStateGoesStraightToTheLibraryWithConvertedTypes) {
  struct Case {
    Hand hand;
    OPTDeviceType device;
    GloveMod libraryHand;
    OpticalSensorType librarySensor;
  };
  // Hand and device are converted independently. A device without a library sensor type, or a hand
  // value outside the enum, becomes Unknown on its own side and the binding is still passed on.
  const Case cases[] = {
      {Hand::LEFT, OPTDeviceType::HTC_VIVE_Tracker, GloveMod::GM_LeftGlove,
       OpticalSensorType::OST_HTC_VIVE_Tracker},
      {Hand::RIGHT, OPTDeviceType::HTC_VIVE_Controller, GloveMod::GM_RightGlove,
       OpticalSensorType::OST_HTC_VIVE_Controller},
      {Hand::RIGHT, OPTDeviceType::Pico_Neo3_Controller, GloveMod::GM_RightGlove,
       OpticalSensorType::OST_Unknown},
      {Hand::LEFT, OPTDeviceType::Unknown, GloveMod::GM_LeftGlove, OpticalSensorType::OST_Unknown},
      {static_cast<Hand>(5), OPTDeviceType::HTC_VIVE_Tracker, GloveMod::GM_Unknown,
       OpticalSensorType::OST_HTC_VIVE_Tracker},
  };
  // Numbers the trackers and indexes the library's binding records, so each case is compared with
  // its own record.
  uint32_t n = 0;
  for (const Case& c : cases) {
    KOVA_Calibration::SetTrackedObjectBindState(c.hand, "tracker-" + std::to_string(n), c.device);
    ASSERT_EQ(kovaSim_BindingCount(), n + 1);  // not queued: at once, on this thread
    KovaSimBinding b{};
    ASSERT_EQ(kovaSim_GetBinding(n, &b), 1);
    EXPECT_EQ(b.hand, c.libraryHand) << n;
    EXPECT_EQ(b.sensorType, c.librarySensor) << n;
    EXPECT_STREQ(b.trackerIdentity, ("tracker-" + std::to_string(n)).c_str());
    ++n;
  }
}

TEST_F(Calibration, BoundObjectIsReadBackFromTheLibrary) {
  // With nothing bound, the serial is an empty optional and not an empty string.
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectSerialNumber(Hand::LEFT), std::nullopt);
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectType(Hand::LEFT), OPTDeviceType::Unknown);

  // Each hand gets a different device, so an answer taken from the wrong hand would show.
  KOVA_Calibration::SetTrackedObjectBindState(Hand::LEFT, "LHR-1", OPTDeviceType::HTC_VIVE_Tracker);
  KOVA_Calibration::SetTrackedObjectBindState(Hand::RIGHT, "LHR-2",
                                              OPTDeviceType::HTC_VIVE_Controller);
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectSerialNumber(Hand::LEFT), "LHR-1");
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectType(Hand::LEFT),
            OPTDeviceType::HTC_VIVE_Tracker);
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectType(Hand::RIGHT),
            OPTDeviceType::HTC_VIVE_Controller);

  // Sensor kinds the application has no device type for read as Unknown.
  for (OpticalSensorType s :
       {OpticalSensorType::OST_Vonra_Rigid_Body, OpticalSensorType::OST_Microsoft_MR_Controller,
        OpticalSensorType::OST_Unknown}) {
    // Bound through the device facade, because OPTDeviceType has no value for these kinds. The
    // right hand read as a controller just before, so Unknown here comes from the new binding.
    KOVA::KOVA_Device::SetOptiSensorBindState(GloveMod::GM_RightGlove, "other", s);
    EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectType(Hand::RIGHT), OPTDeviceType::Unknown)
        << static_cast<int>(s);
  }
  // A library that reports failure gives no serial and an unknown type.
  ASSERT_EQ(kovaSim_FailEntryPoint("getOptiSensorBindState", 1), 1);
  // The left hand is still bound to "LHR-1", so the missing serial comes from the failure and not
  // from an absent binding.
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectSerialNumber(Hand::LEFT), std::nullopt);
  EXPECT_EQ(KOVA_Calibration::GetBindedTrackedObjectType(Hand::LEFT), OPTDeviceType::Unknown);
  // The forced failure lasts over several calls, so it is switched off before the test ends.
  kovaSim_FailEntryPoint("getOptiSensorBindState", 0);
}

}  // namespace

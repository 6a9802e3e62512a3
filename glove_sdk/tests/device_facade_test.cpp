// The device facade against the simulated library loaded by name, and against libraries that
// cannot be bound.
#include <gmock/gmock.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "session_fixture.h"

namespace session_test {
namespace {

using KOVA::KOVA_Device;
using KOVA::KOVA_LibraryError;
using ::testing::HasSubstr;

// Drives the static KOVA_Device calls and compares their results with state planted in the
// simulator through the kovaSim_ functions. The DeviceTest cases begin with the dongle already
// started, while the plain SessionTest cases choose a library file and start what they need
// themselves. A library that cannot be bound shows up in two ways: a direct call throws
// KOVA_LibraryError, whereas the session host and its worker thread turn the failure into log
// messages and the engine keeps stepping.
class DeviceTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    KOVA_Device::StartKOVADongle();
  }
};

TEST_F(DeviceTest, LoadsTheSimulatorByNameAndBindsOnFirstUse) {
  EXPECT_EQ(KOVA_Device::LibraryFileName(), "libKovaGlove.so");
  EXPECT_TRUE(KOVA_Device::IsDongleAvailable());
  EXPECT_EQ(KOVA_Device::GetDongleSerialNumber(), std::optional<std::string>("KOVASIM-D0001"));
  // The entry points reached through dlopen are the ones this test links: one simulator.
  kovaSim_SetDeviceStatus(3);
  // The 3 was written through the directly linked simulator and is read back through the loaded
  // one. A second copy of the library would hold its own status and miss it.
  EXPECT_EQ(KOVA_Device::ReadDeviceStatus(), KOVAGloveStatus::DV_RightGloveAvailable);
}

TEST_F(DeviceTest, FailedQueriesGiveTheirNeutralValues) {
  kovaSim_FailEntryPoint("readDeviceStatus", 1);
  EXPECT_EQ(KOVA_Device::ReadDeviceStatus(), KOVAGloveStatus::DV_Unknown);

  kovaSim_FailEntryPoint("getDongleFirmwareVersion", 1);
  // Filled with nines so that the zeros expected in the result cannot have come from the argument.
  DongleFirmwareVersion mine{{9, 9, 9, 9}, {9, 9, 9, 9}};
  const DongleFirmwareVersion v = KOVA_Device::GetDongleFirmwareVersion(mine);
  EXPECT_EQ(v.bootVer.major, 0);
  EXPECT_EQ(v.appVer.build, 0);
  EXPECT_EQ(mine.bootVer.major, 9);  // the argument is neither read nor written

  kovaSim_FailEntryPoint("getDongleSN", 1);
  EXPECT_EQ(KOVA_Device::GetDongleSerialNumber(), std::nullopt);

  OpticalSensorType type = OpticalSensorType::OST_MaxNumb;
  // No failure is injected for this call; the test has simply bound no sensor to the left glove.
  EXPECT_EQ(KOVA_Device::GetOptiSensorBindState(GloveMod::GM_LeftGlove, type), std::nullopt);
}

TEST_F(DeviceTest, BindStateIdentityIsCutToTheBuffer) {
  const std::string longId(100, 'x');
  KOVA_Device::SetOptiSensorBindState(GloveMod::GM_RightGlove, longId,
                                      OpticalSensorType::OST_HTC_VIVE_Controller);
  // Starts at a different value from the one bound, so the final check proves the call wrote its
  // out parameter.
  OpticalSensorType type = OpticalSensorType::OST_Unknown;
  const std::optional<std::string> id =
      KOVA_Device::GetOptiSensorBindState(GloveMod::GM_RightGlove, type);
  ASSERT_TRUE(id);
  // 100 characters go in and the first 63 come back, which fits a 64-byte buffer with its
  // terminating zero.
  EXPECT_EQ(*id, std::string(63, 'x'));
  EXPECT_EQ(type, OpticalSensorType::OST_HTC_VIVE_Controller);
}

TEST_F(DeviceTest, CalibrationPercentIsThePercentField) {
  KOVA_Device::StartCalibration(CalibrationPose::GCP_BPose);
  kovaSim_StickCalibrationPercent(100);
  EXPECT_EQ(KOVA_Device::GetCalibratingPercent(CalibrationPose::GCP_BPose), 100);
}

TEST_F(DeviceTest, ReadsReplaceTheCallersRecords) {
  GloveBVHData frame = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 5, 3.0f);
  ASSERT_EQ(kovaSim_QueueFrame(&frame), 1);
  GloveBVHData first{};
  GloveBVHData second{};
  KOVA_Device::ReadBVHData(first);
  second = first;
  // Leaves stale content, bUpdate 1 and data[10] 42, for the empty read to wipe. Checking `first`
  // afterwards shows that the copy is independent of it.
  second.data[10] = 42.0f;
  KOVA_Device::ReadBVHData(second);  // nothing pending: a cleared record
  EXPECT_EQ(first.bUpdate, 1);
  EXPECT_EQ(first.frameIndex, 5);
  EXPECT_EQ(first.data[10], 3.0f);
  EXPECT_EQ(second.bUpdate, 0);
  EXPECT_EQ(second.data[10], 0.0f);

  SensorModulesOfDeviceStatus modules = KOVA_Device::CreateSensorModulesOfDeviceStatus();
  // 260 fits a 4-byte size field followed by 16 modules of 16 bytes.
  EXPECT_EQ(modules.cbSize, 260u);
  const SensorModuleStatus m{1, 2, 3, 1};
  // Index 15 is the last module, so a read that stops short would be noticed.
  kovaSim_SetSensorModule(15, &m);
  KOVA_Device::ReadSensorStatus(modules);
  EXPECT_EQ(modules.sensorModuleStatus[15].energyValue, 2u);
}

TEST_F(DeviceTest, ShortArraysAreRefusedAndLongOnesCut) {
  engine::LogCapture log;
  const float two[2] = {1, 2};
  const float pos[3] = {1, 2, 3};
  const float quat[4] = {0, 0, 0, 1};
  // The rotation needs four values and gets two; in the next call the left offset needs three and
  // gets two. Each refusal logs one error.
  KOVA_Device::PushOpticalSensorData("t", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, two);
  KOVA_Device::SetWristPositionInTrackerFrame(two, pos);
  EXPECT_EQ(kovaSim_OpticalSampleTotal(), 0u);
  EXPECT_EQ(log.texts(engine::LogLevel::kError).size(), 2u);
  KOVA_Device::PushOpticalSensorData("t", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, quat);
  EXPECT_EQ(kovaSim_OpticalSampleTotal(), 1u);

  const float left[3] = {0.1f, 0.2f, 0.3f};
  kovaSim_SetWristOffsets(left, left);
  // One slot takes only 0.1, while five slots take all three values and keep -1 in the last two.
  float one[1] = {0};
  std::vector<float> five(5, -1.0f);
  KOVA_Device::GetWristPositionInTrackerFrame(one, five);
  EXPECT_EQ(one[0], 0.1f);
  EXPECT_EQ(five, (std::vector<float>{0.1f, 0.2f, 0.3f, -1.0f, -1.0f}));
}

TEST_F(DeviceTest, ThreadsBindingAtOnceAllSucceed) {
  // Drops the bindings already made, so the eight threads race to create them again.
  KOVA_Device::ResetBindingsForTests();
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&ok, t] {
      for (int i = 0; i < 50; ++i) {
        if (t % 2 == 0) {
          if (KOVA_Device::IsDongleAvailable()) ++ok;
        } else {
          GloveBVHData frame{};
          KOVA_Device::ReadBVHData(frame);
          // A read reports nothing to count, so returning without an exception is the success.
          // Four threads of each kind, 50 rounds each, give 200 + 200 = 400.
          ++ok;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ok.load(), 400);
}

TEST_F(SessionTest, AMissingLibraryRaisesAnErrorNamingFileAndReason) {
  UseLibraryFile("/nonexistent/libNoGlove.so");
  try {
    KOVA_Device::IsDongleAvailable();
    // Without this, a call that throws nothing would skip the catch block and the test would pass.
    FAIL() << "no error raised";
  } catch (const KOVA_LibraryError& e) {
    EXPECT_EQ(e.file(), "/nonexistent/libNoGlove.so");
    // Loading fails before any symbol is looked up, so there is none to name.
    EXPECT_EQ(e.symbol(), "");
    EXPECT_THAT(e.what(), HasSubstr("/nonexistent/libNoGlove.so"));
    EXPECT_THAT(e.what(), HasSubstr("No such file"));  // the loader's reason
  }
}

TEST_F(SessionTest, AMissingEntryPointRaisesAnErrorNamingTheSymbol) {
  UseLibraryFile("libm.so.6");  // loads, but exports no glove entry point
  try {
    KOVA_Device::ReadDeviceStatus();
    FAIL() << "no error raised";
  } catch (const KOVA_LibraryError& e) {
    EXPECT_EQ(e.file(), "libm.so.6");
    EXPECT_EQ(e.symbol(), "readDeviceStatus");
    EXPECT_THAT(e.what(), HasSubstr("\"readDeviceStatus\""));
    EXPECT_THAT(e.what(), HasSubstr("undefined symbol"));
  }
}

TEST_F(SessionTest, WithoutALibraryTheHostLogsOnceAndTheEngineGoesOn) {
  UseLibraryFile("/nonexistent/libNoGlove.so");
  // Installed before the host starts, otherwise the error from the connect would be missed.
  engine::LogCapture log;
  StartHost();  // the connect fails inside the wake hook
  world.RunFrames(30);
  EXPECT_FALSE(manager().IsWorkerRunning());
  EXPECT_FALSE(manager().IsStartDongle);
  std::vector<std::string> errors;
  for (const auto& m : log.messages())
    if (m.text.find("libNoGlove.so") != std::string::npos) errors.push_back(m.text);
  // One from the failed connect, one from the first engine step; not one per frame.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(world.time().frameCount(), 30);
}

TEST_F(SessionTest, AnEntryPointLostMidSessionEndsTheWorkerWithAMessage) {
  StartConnected();
  engine::LogCapture log;
  // The next binding the worker needs comes from a library without it.
  UseLibraryFile("libm.so.6");
  // The worker stops on its own thread, so its end is waited for instead of checked at once.
  ASSERT_TRUE(WaitFor([&] { return !manager().IsWorkerRunning(); }));
  world.RunFrames(5);  // the engine thread keeps running
  bool workerLine = false;
  // Both texts must occur in the same message; two separate errors holding one each would not
  // count.
  for (const std::string& t : log.texts(engine::LogLevel::kError))
    workerLine |= t.find("Glove session worker stopped") != std::string::npos &&
                  t.find("libm.so.6") != std::string::npos;
  EXPECT_TRUE(workerLine);
}

}  // namespace
}  // namespace session_test

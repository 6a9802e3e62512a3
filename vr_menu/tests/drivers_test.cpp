// The calibration drivers: keyboard countdown and pose start, the pointer press on gaze buttons,
// and the countdown digits. Pose commands go through a real session on the simulated library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/ui_text.h"
#include "engine/world.h"
#include "frame_waits.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_session_support.h"
#include "kova_sim_control.h"
#include "scratch_folder.h"
#include "sim_support.h"
#include "vr_menu/calibration/kova_calibration_process_cd.h"
#include "vr_menu/calibration/kova_glove_calibration_process_interface.h"
#include "vr_menu/gaze/kova_inertia_button_click.h"
#include "vr_menu/gaze/vr_button.h"

namespace {

using KOVA::CalibrationPose;
using KOVA::KOVA_Pose;
using KOVA::VRCalibration::KOVA_Glove_Calibration_Process_Interface;
using TestState = KOVA_Glove_Calibration_Process_Interface::InertiaTestState;

// One ninetieth has no exact binary form, so ninety of these steps may add up to slightly more or
// less than a second. Tests that need a countdown to have ended therefore run two extra frames,
// such as 92 for the last second, instead of relying on the exact frame.
constexpr float kDt = 1.0f / 90.0f;

using kova_test::WaitFor;

// Calibration entry points the session called, in order, with their arguments: the pose a
// start names matters, not only that a start was made.
std::vector<std::string> CalibrationCalls() {
  std::vector<std::string> calls;
  for (const std::string& call : kova_sim::CallLog()) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The whole entry is kept, arguments included, and other logged calls are dropped.
    if (call.rfind("calibrationPrepare", 0) == 0 || call.rfind("startCalibration", 0) == 0) {
      calls.push_back(call);
    }
  }
  return calls;
}

const std::string kPrepare = "calibrationPrepare()";
// Builds the text the call log is expected to hold for a start, with the pose written as its enum
// number, so tests can compare whole entries.
std::string Start(CalibrationPose pose) {
  return "startCalibration(" + std::to_string(static_cast<int>(pose)) + ")";
}

// A connected session on the simulator's manual clock, with the keyboard driver and its readout.
class DriverFixture : public ::testing::Test {
 protected:
  // Session and calibration state are static and outlive a test, so they are reset before the
  // simulator is, and the library variable is removed so that the shell's environment cannot
  // influence the run.
  void SetUp() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    KOVA::KOVA_Calibration::ResetForTests();
    unsetenv(KOVA::KOVA_Device::kLibraryVariable);
    KOVA::KOVA_Device::ResetBindingsForTests();
    kova_test::ResetQuietSimulator();
    engine::Application::SetPersistentDataPath(folder.str());
    engine::Log::SetEchoToStderr(false);
    world.SetInputSource(input);
    world.SetFixedFrameTime(kDt);

    auto& hostObject = world.CreateObject("Host");
    hostObject.AddComponent<KOVA::Kova_Thread_Behaviour>();
    ASSERT_TRUE(FrameUntil([] { return KOVA::KOVA_Manager_Thread::Instance().IsConected(); }));
    // Connecting makes library calls of its own. Two worker cycles are let through before the log
    // is cleared, so that what a test reads afterwards comes from its own actions.
    ASSERT_TRUE(WaitCycles(2));
    kovaSim_ClearCallLog();

    auto& driverObject = world.CreateObject("Driver");
    text = &driverObject.AddComponent<engine::UIText>();
    driver = &driverObject.AddComponent<KOVA_Glove_Calibration_Process_Interface>();
    // The readout is assigned before the driver's first frame, and that frame runs before any test
    // taps a key.
    driver->percentUI = text;
    world.Frame();
  }
  // The session goes first, while the simulator it talks to is still set up. The log echo and the
  // data path are process-wide, so they are put back for the tests that follow.
  void TearDown() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
    engine::Log::SetEchoToStderr(true);
    engine::Application::ResetForTests();
  }

  // Steps the world while it waits, for conditions that need engine frames. WaitFor is given no
  // world, so it suits conditions such as the call log, which fills without further frames.
  bool FrameUntil(const std::function<bool()>& condition) {
    return kova_test::FrameUntil(world, condition);
  }
  bool WaitCycles(uint64_t n) { return kova_test::WaitWorkerCycles(n); }
  // Seconds of engine frames; returns the readout seen at the end of each whole second.
  std::vector<std::string> TextEachSecond(int seconds) {
    std::vector<std::string> seen;
    for (int s = 0; s < seconds; ++s) {
      world.RunFrames(90);
      seen.push_back(text->text);
    }
    return seen;
  }

  // Members are destroyed in reverse order, so the world and its components go before the input
  // source and the folder declared above it. The raw pointers below refer to components the world
  // holds.
  kova_test::ScratchFolder folder{"drivers"};
  std::shared_ptr<engine::ManualInputSource> input = std::make_shared<engine::ManualInputSource>();
  engine::World world;
  engine::UIText* text = nullptr;
  KOVA_Glove_Calibration_Process_Interface* driver = nullptr;
};

TEST_F(DriverFixture, VKeyCountsDownFourSecondsThenPreparesAndStartsTheVPoseUntilFull) {
  EXPECT_EQ(driver->mTestState, TestState::ENone);
  input->TapKey(engine::Key::kV);
  world.Frame();
  EXPECT_EQ(driver->mTestState, TestState::ECalibrationPre);
  // The V countdown starts from four: the readout is 3 after one second, 2 after two and 1 after
  // three. No library call may have been made by then.
  EXPECT_EQ(TextEachSecond(3), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(driver->mTestState, TestState::ECalibrationPre);
  EXPECT_TRUE(CalibrationCalls().empty());
  // The fourth second, 90 frames, plus two for rounding.
  world.RunFrames(92);
  EXPECT_EQ(driver->mTestState, TestState::ECalibrationIng);
  EXPECT_EQ(driver->mPose, KOVA_Pose::VPose);
  EXPECT_EQ(text->text, "0");

  ASSERT_TRUE(WaitFor([] { return CalibrationCalls().size() >= 2; }));
  // The V pose is the one that is prepared first, and the order matters: prepare, then start. The
  // P and B starts in the next test log no prepare.
  EXPECT_EQ(CalibrationCalls(),
            (std::vector<std::string>{kPrepare, Start(CalibrationPose::GCP_VPose)}));

  // The readout follows the progress and the driver ends once it reads 100.
  kovaSim_SetCalibrationSeconds(1.0);
  // The simulator's clock moves only by hand here. With a calibration length of 1 s, 0.45 s reads
  // as 45. The later step of 1.0 s brings the total to 1.45 s, past the end, and the readout stops
  // at 100.
  kovaSim_AdvanceTime(0.45);
  ASSERT_TRUE(FrameUntil([&] { return text->text == "45"; }));
  kovaSim_AdvanceTime(1.0);
  ASSERT_TRUE(FrameUntil([&] { return driver->mTestState == TestState::CalibrationEnd; }));
  EXPECT_EQ(text->text, "100");
  EXPECT_FLOAT_EQ(driver->mPercent, 100.0f);
}

TEST_F(DriverFixture, PKeyStartsAfterThreeSecondsAndBKeyLeavesTheServiceFlagAlone) {
  input->TapKey(engine::Key::kP);
  world.Frame();
  // Unlike the V key, P shows its first number on the frame of the tap, so one second later the
  // readout is already 2.
  EXPECT_EQ(text->text, "3");  // at once
  EXPECT_EQ(TextEachSecond(2), (std::vector<std::string>{"2", "1"}));
  world.RunFrames(92);
  EXPECT_EQ(driver->mTestState, TestState::ECalibrationIng);
  EXPECT_EQ(driver->mPose, KOVA_Pose::PPose);

  // B is tapped while the driver is still in the P pose's calibrating state. The new countdown has
  // to replace that run, and after four seconds plus two frames the pose is B.
  input->TapKey(engine::Key::kB);
  world.Frame();
  world.RunFrames(4 * 90 + 2);
  EXPECT_EQ(driver->mPose, KOVA_Pose::BPose);
  // The driver sends its start without raising the calibration service's own flag, so code that
  // asks the service sees no B pose in progress.
  EXPECT_FALSE(KOVA::KOVA_Calibration::IsCalibratingBPose());
  ASSERT_TRUE(WaitFor([] { return CalibrationCalls().size() >= 2; }));
  EXPECT_EQ(CalibrationCalls(), (std::vector<std::string>{Start(CalibrationPose::GCP_PPose),
                                                          Start(CalibrationPose::GCP_BPose)}));
}

TEST_F(DriverFixture, WithTheDongleGoneTheReadoutStaysAtZeroAndTheDriverWaits) {
  kovaSim_RemoveDongle();
  ASSERT_TRUE(FrameUntil([] { return !KOVA::KOVA_Manager_Thread::Instance().IsConected(); }));
  // Called directly, which skips the key countdown. With no connection the start must not reach
  // the library, and the driver must not take the missing progress for a finished run.
  driver->StartCalibration(KOVA_Pose::BPose);
  world.RunFrames(90);
  EXPECT_EQ(text->text, "0");
  EXPECT_NE(driver->mTestState, TestState::CalibrationEnd);
  EXPECT_TRUE(CalibrationCalls().empty());
}

TEST_F(DriverFixture, PointerDriverStartsAPoseItselfAndEndsOnceItReadsFull) {
  using PointerState = KOVA::VRInteraction::KovaInertiaButtonClick::InertiaState;
  auto& pointer =
      world.CreateObject("Pointer").AddComponent<KOVA::VRInteraction::KovaInertiaButtonClick>();
  world.Frame();
  EXPECT_EQ(pointer.mTestState, PointerState::ENone);
  pointer.StartCalibration(KOVA_Pose::PPose);
  EXPECT_EQ(pointer.mPose, KOVA_Pose::PPose);
  ASSERT_TRUE(WaitFor([] { return !CalibrationCalls().empty(); }));
  EXPECT_EQ(CalibrationCalls(), (std::vector<std::string>{Start(CalibrationPose::GCP_PPose)}));
  EXPECT_FALSE(KOVA::KOVA_Calibration::IsCalibratingPPose());

  kovaSim_SetCalibrationSeconds(1.0);
  // 1.1 s is past the 1 s calibration length, so the progress is full and the driver can end.
  kovaSim_AdvanceTime(1.1);
  ASSERT_TRUE(FrameUntil([&] { return pointer.mTestState == PointerState::CalibrationEnd; }));
  EXPECT_FLOAT_EQ(pointer.mPercent, 100.0f);
  EXPECT_EQ(text->text, "") << "the keyboard driver's readout is not the pointer driver's";
}

TEST(CalibrationDigits, ShowsTheDigitForTwoThreeAndFourOnly) {
  engine::World world;
  auto& object = world.CreateObject("Digits");
  auto& digits = object.AddComponent<KOVA::VRCalibration::KOVA_Calibration_Process_Cd>();
  std::vector<engine::GameObject*> cd;
  for (int i = 0; i < 3; ++i) {
    cd.push_back(&world.CreateObject("cd" + std::to_string(i)));
    // The objects are stored in reverse: number n belongs to slot 4 - n, so 4 is slot 0, 3 is slot
    // 1 and 2 is slot 2. Other numbers match no slot.
    digits.cd[i] = cd.back();
  }
  struct Case {
    int index;
    bool visible;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {2, true, {false, false, true}},   {3, true, {false, true, false}},
      {4, true, {true, false, false}},   {5, true, {false, false, false}},
      {2, false, {false, false, false}}, {-1, true, {false, false, false}},
  };
  for (const Case& c : cases) {
    // Every digit is switched on before each case, so a hidden one shows that SetCd turned it off
    // and not that an earlier case had left it off.
    for (auto* d : cd) d->SetActive(true);
    digits.SetCd(c.index, c.visible);
    EXPECT_EQ((std::vector<bool>{cd[0]->activeSelf(), cd[1]->activeSelf(), cd[2]->activeSelf()}),
              c.shown)
        << c.index << " " << c.visible;
  }
}

// A gaze button that records when it was clicked.
class ProbeButton : public KOVA::VRInteraction::VRButton {
 public:
  int clicks = 0;
  void ClickButton() override {
    ++clicks;
    // The base click still runs, so the button behaves as usual and the count is merely added.
    VRButton::ClickButton();
  }
};

TEST(PointerPress, ATapOnAButtonClicksItASecondLaterAndATapElsewhereDoesNothing) {
  engine::World world;
  world.SetFixedFrameTime(kDt);
  world.SetScreenSize({800, 600});
  auto input = std::make_shared<engine::ManualInputSource>();
  world.SetInputSource(input);
  auto& cameraObject = world.CreateObject("Camera");
  cameraObject.AddComponent<engine::Camera>().isMain = true;
  auto& buttonObject = world.CreateObject("Button");
  buttonObject.transform().SetPosition({0, 0, 2});
  buttonObject.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.05f});
  auto& button = buttonObject.AddComponent<ProbeButton>();
  auto& wall = world.CreateObject("Wall");
  wall.transform().SetPosition({3, 0, 2});
  wall.AddComponent<engine::BoxCollider>().SetSize({1, 1, 0.05f});
  world.CreateObject("Pointer").AddComponent<KOVA::VRInteraction::KovaInertiaButtonClick>();
  world.Frame();

  input->TapPointer({700, 300});  // towards the wall, not the button
  // 200 frames are over two seconds, well beyond the one-second delay, so a late click would be
  // noticed.
  world.RunFrames(200);
  EXPECT_EQ(button.clicks, 0);

  input->TapPointer({400, 300});  // screen centre: straight at the button
  world.Frame();
  EXPECT_TRUE(button.m_GazeOver);
  // With the frame above this makes 86 frames, about 0.96 s, which is just short of the click. Ten
  // more make 96 frames, about 1.07 s, and the click has happened once.
  world.RunFrames(85);
  EXPECT_EQ(button.clicks, 0);
  world.RunFrames(10);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_FALSE(button.m_GazeOver);
}

}  // namespace

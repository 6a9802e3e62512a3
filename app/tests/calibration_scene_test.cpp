// The scene "Calibration" end to end on the simulated glove library: the head turns so that the
// gaze rests on buttons, the way a user calibrates, and the built-in scenario of kova_app.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/scenarios/calibration_scenario.h"
#include "app/scenes/calibration_scene.h"
#include "calibration_test_support.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "kova_sim_control.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

using KOVA::KOVA_Calibration;
using KOVA::KOVA_Manager_Thread;
using KOVA::KOVA_Pose;
using KOVA::VRCalibration::MenuState;

// Calibration entry points the session called, in order, with their arguments.
std::vector<std::string> CalibrationCalls() {
  std::vector<std::string> calls;
  for (const std::string& call : kova_sim::CallLog()) {
    if (call.rfind("calibrationPrepare", 0) == 0 || call.rfind("startCalibration", 0) == 0)
      calls.push_back(call);
  }
  return calls;
}

class CalibrationFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    kovaSim_SetAutoEventRate(0);
    folder = calibration_test::UseFreshDataFolder("flow_");
  }
  void TearDown() override {
    // The scene goes first, while the session it belongs to still stands.
    user.reset();
    world.reset();
    KOVA_Calibration::OnCalibrationComplete.RemoveAll(this);
    calibration_test::EndSession(folder);
    engine::Log::SetEchoToStderr(true);
  }

  // The scene in a world of its own, on the simulator's manual clock (calm values), and a user
  // who holds the hands still.
  kova_app::CalibrationScene BuildScene() {
    kova_app::SimulatorLink link = kova_app::SimulatorLink::Open();
    EXPECT_TRUE(link.available);
    kovaSim_SetManualClock(1);
    kovaSim_SetStatusDrift(0);
    world.emplace();
    kova_app::CalibrationScene scene =
        kova_app::BuildCalibrationScene(*world, calibration_test::SceneOptions());
    user.emplace(*world, link);
    user->HoldHandsStill();
    return scene;
  }

  std::filesystem::path folder;
  std::optional<engine::World> world;
  std::optional<kova_app::ScenarioDriver> user;
};

TEST_F(CalibrationFlow, TheUserCalibratesAllThreePosesByGazeAlone) {
  kovaSim_SetCalibrationSeconds(2.0);
  kova_app::CalibrationScene scene = BuildScene();
  kova_app::ScenarioDriver& user = *this->user;
  auto view = [&] { return kova_app::SceneView::Read(scene); };
  auto object = [&](const std::string& name) -> engine::GameObject& {
    if (auto* b = scene.Button(name)) return b->gameObject();
    engine::GameObject* o = scene.Object(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  };
  auto position = [&](const std::string& name) { return object(name).transform().position(); };

  ASSERT_TRUE(user.FramesUntil([] { return KOVA_Manager_Thread::Instance().IsConected(); }, 5.0f));
  const KOVA::SensorModuleStatus healthy{90, 100, 90, 1};
  for (uint32_t i = 0; i < 14; ++i) kovaSim_SetSensorModule(i, &healthy);
  user.Run(0.5f);
  EXPECT_EQ(view().menuPage, "MainPage");
  EXPECT_FALSE(object("CloseMenuButton").activeSelf());

  std::vector<KOVA_Pose> completed;
  std::vector<std::string> panelAtCompletion;
  std::vector<bool> fileAtCompletion;
  const std::filesystem::path file = folder / "CalibrationData.xml";
  KOVA_Calibration::OnCalibrationComplete.Add(this, "probe", [&](KOVA_Pose pose) {
    completed.push_back(pose);
    panelAtCompletion.push_back(view().calibrationPanel);
    fileAtCompletion.push_back(std::filesystem::exists(file));
  });

  // Resting the gaze on the calibration button opens the page 2.5 s later, on the V-pose.
  user.LookAt(position("CalibrationButton"));
  const double gazeStart = user.time();
  ASSERT_TRUE(user.FramesUntil([&] { return view().menuPage == "CalibrationPage"; }, 4.0f));
  EXPECT_NEAR(user.time() - gazeStart, 2.5, 0.05);
  EXPECT_EQ(view().calibrationPanel, "VPosePanel");
  EXPECT_FALSE(scene.hostComponent->VisibleHandMenu()) << "no hand menu while calibrating";

  // The start button: after its fill the numerals three, two, one show for a second each.
  // (The gaze first leaves the spot where the calibration button was: a jump from one item
  // straight onto another in a single frame shows the ring without filling it.)
  user.Run(0.2f);
  user.LookAt(position("VPoseStartButton"));
  ASSERT_TRUE(user.FramesUntil([&] { return view().countdownDigit == 3; }, 4.0f));
  user.LookAt(position("VPoseProgress"));  // watch the bar, away from the buttons
  std::vector<int> digits;
  for (int i = 0; i < 3; ++i) {
    user.Run(0.5f);
    digits.push_back(view().countdownDigit);
    user.Run(0.5f);
  }
  EXPECT_EQ(digits, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(view().countdownDigit, 0);
  EXPECT_TRUE(CalibrationCalls().empty()) << "nothing starts before the countdown ends";

  // The V-pose runs: the bar climbs, then the B-pose panel follows and counts down by itself.
  ASSERT_TRUE(user.FramesUntil([&] { return view().progress[0] >= 50; }, 5.0f));
  EXPECT_LT(view().progress[0], 100);
  ASSERT_TRUE(user.FramesUntil([&] { return view().calibrationPanel == "BPosePanel"; }, 6.0f));
  EXPECT_EQ(completed, (std::vector<KOVA_Pose>{KOVA_Pose::VPose}));
  EXPECT_EQ(view().countdownDigit, 3);
  user.LookAt(position("BPoseProgress"));
  ASSERT_TRUE(user.FramesUntil([&] { return view().calibrationPanel == "PPosePanel"; }, 12.0f));
  EXPECT_EQ(view().countdownDigit, 3);
  user.LookAt(position("PPoseProgress"));
  ASSERT_TRUE(user.FramesUntil([&] { return view().calibrationPanel == "FinishPanel"; }, 12.0f));

  // The library was asked for the poses in order: prepare, V (5), B (3), P (2).
  EXPECT_EQ(CalibrationCalls(),
            (std::vector<std::string>{"calibrationPrepare()", "startCalibration(5)",
                                      "startCalibration(3)", "startCalibration(2)"}));
  EXPECT_EQ(completed,
            (std::vector<KOVA_Pose>{KOVA_Pose::VPose, KOVA_Pose::BPose, KOVA_Pose::PPose}));
  EXPECT_EQ(fileAtCompletion, (std::vector<bool>{false, false, true}))
      << "saved before the P-pose completion";
  EXPECT_EQ(panelAtCompletion.back(), "PPosePanel") << "and before the finish panel";
  EXPECT_TRUE(std::filesystem::exists(file));

  // After the first completed calibration the close button and the hand menu appear.
  user.Run(0.5f);
  EXPECT_TRUE(object("CloseMenuButton").activeSelf());
  EXPECT_TRUE(KOVA_Manager_Thread::Instance().IsCalibrationComplete.load());
  user.LookAt(position("FinishHomeButton"));
  ASSERT_TRUE(user.FramesUntil([&] { return view().menuPage == "MainPage"; }, 4.0f));
  EXPECT_TRUE(object("HandMenu").activeSelf()) << "shown on the left hand once calibrated";
  user.Run(0.2f);
  user.LookAt(position("CloseMenuButton"));
  ASSERT_TRUE(user.FramesUntil([&] { return view().menuPage == "closed"; }, 4.0f));
}

TEST_F(CalibrationFlow, TheBuiltInScenarioCompletesAndSavesTheFile) {
  std::ostringstream out, err;
  kova_app::ScenarioOptions options;
  options.calibrationSeconds = 1.0;
  EXPECT_EQ(kova_app::RunCalibrationScenario(options, out, err), 0) << out.str() << err.str();
  const std::string text = out.str();
  for (const char* expected :
       {"with the simulated gloves", "menu: calibration", "calibration panel: V-pose",
        "countdown: 3", "countdown: 2", "countdown: 1", "V-pose progress: 100 %",
        "calibration panel: B-pose", "B-pose progress: 100 %", "calibration panel: P-pose",
        "P-pose progress: 100 %", "calibration panel: finished", "left glove available",
        "right glove available", "calibration file saved: "}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "CalibrationData.xml"));
}

// The program on the simulated gloves writes a simulated calibration: it must never replace the
// calibration file of real gloves that already sits in the persistent data folder.
TEST_F(CalibrationFlow, TheProgramOnSimulatedGlovesLeavesARealCalibrationFileAlone) {
  const std::string real = "calibration of the real gloves";
  std::ofstream(folder / "CalibrationData.xml") << real;
  kova_app::CommandLine line("calibrate");
  kova_app::AddCalibrateCommand(line);
  const char* argv[] = {"kova_app", "calibrate"};
  EXPECT_EQ(line.Run(2, argv, std::cout, std::cerr), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "simulated" / "CalibrationData.xml"));
  std::ifstream in(folder / "CalibrationData.xml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), real);
}

TEST_F(CalibrationFlow, TheScenarioReportsAStuckPoseWithANonZeroStatus) {
  kovaSim_StickCalibrationPercent(40);
  std::ostringstream out, err;
  kova_app::ScenarioOptions options;
  options.timeLimit = 25.0f;
  EXPECT_EQ(kova_app::RunCalibrationScenario(options, out, err), 1);
  EXPECT_NE(err.str().find("the calibration did not complete: the V-pose did not complete"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("the time limit of 25 s ran out"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("progress V 40 %"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder / "CalibrationData.xml"));
}

TEST_F(CalibrationFlow, TheScenarioTellsARefusedSaveAndEndsWithANonZeroStatus) {
  kovaSim_FailEntryPoint("saveCalibrationData", 1);
  std::ostringstream out, err;
  kova_app::ScenarioOptions options;
  options.calibrationSeconds = 1.0;
  EXPECT_EQ(kova_app::RunCalibrationScenario(options, out, err), 1);
  EXPECT_NE(out.str().find("calibration panel: finished"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("finish panel: the calibration could not be saved"), std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("calibration file saved"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("kova_app: the calibration completed but the glove library did not "
                           "save the calibration file " +
                           (folder / "CalibrationData.xml").string()),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder / "CalibrationData.xml"));
}

// A library file that is missing, or one that loads but is no glove library: the run ends at
// once (no wait for gloves that cannot come) and the loader's reason shows exactly once.
TEST_F(CalibrationFlow, TheScenarioEndsAtOnceWithTheErrorOfAGloveLibraryItCannotUse) {
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case c : {Case{"/nonexistent/libNoGlove.so", "No such file"},
                       Case{"libm.so.6", "undefined symbol"}}) {
    SCOPED_TRACE(c.file);
    calibration_test::ResetSession();
    setenv(KOVA::KOVA_Device::kLibraryVariable, c.file, 1);
    KOVA::KOVA_Device::ResetBindingsForTests();
    std::ostringstream out, err;
    kova_app::ScenarioOptions options;
    const int status = kova_app::RunCalibrationScenario(options, out, err);
    unsetenv(KOVA::KOVA_Device::kLibraryVariable);
    KOVA::KOVA_Device::ResetBindingsForTests();
    EXPECT_EQ(status, 1);
    const std::string all = out.str() + err.str();
    const size_t first = all.find(c.reason);
    ASSERT_NE(first, std::string::npos) << all;
    EXPECT_EQ(all.find(c.reason, first + 1), std::string::npos) << "told once\n" << all;
    EXPECT_NE(err.str().find(c.file), std::string::npos) << all;
    EXPECT_EQ(all.find("did not connect"), std::string::npos) << all;
    EXPECT_EQ(all.find("gloves:"), std::string::npos) << "no frame ran\n" << all;
  }
}

TEST_F(CalibrationFlow, TouchingTheWristButtonClosesTheMenuAndTheOpenButtonBringsItBack) {
  kova_app::CalibrationScene scene = BuildScene();
  kova_app::ScenarioDriver& user = *this->user;
  user.LookAt({0.0f, 3.0f, 1.0f});  // at the ceiling
  auto& status = KOVA_Manager_Thread::m_KOVAStatus();
  ASSERT_TRUE(user.FramesUntil(
      [&] { return status.IsLeftGloveAvailable() && status.IsRightGloveAvailable(); }, 5.0f));
  user.Run(0.5f);

  engine::Transform* tip = scene.rightHand.tips[1].get();  // right index fingertip
  ASSERT_NE(tip, nullptr);
  const glm::vec3 rest = tip->localPosition();
  auto touchWristButton = [&] {
    tip->SetPosition(scene.Object("PhysicalHandButton")->transform().position());
    user.Run(0.1f);
    tip->SetLocalPosition(rest);
    user.Run(0.1f);
  };
  auto* hint = scene.Object("CloseHint")->GetComponent<engine::SpriteRenderer>();
  engine::GameObject* open = scene.Object("OpenButton");

  touchWristButton();
  EXPECT_EQ(scene.menu->State(), MenuState::Exit);
  EXPECT_EQ(kova_app::SceneView::Read(scene).menuPage, "closed");
  EXPECT_FALSE(scene.Object("MainPage")->activeSelf());
  EXPECT_TRUE(hint->enabled());
  EXPECT_FALSE(open->activeSelf());
  user.Run(5.0f);
  EXPECT_FALSE(hint->enabled());
  ASSERT_TRUE(open->activeSelf()) << "the open button replaces the hint after five seconds";

  user.LookAt(open->transform().position());
  ASSERT_TRUE(user.FramesUntil([&] { return scene.menu->State() == MenuState::Main; }, 4.0f));
  user.Run(0.1f);
  EXPECT_FALSE(open->activeSelf());
  EXPECT_TRUE(scene.Object("MainPage")->activeSelf());

  // The wrist button opens it again too, both gloves being available.
  touchWristButton();
  EXPECT_EQ(scene.menu->State(), MenuState::Exit);
  user.Run(1.0f);
  touchWristButton();
  EXPECT_EQ(scene.menu->State(), MenuState::Main);
}

}  // namespace

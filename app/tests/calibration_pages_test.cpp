// The scene "Calibration" on the simulated glove library, driven as a user would: the head
// pose aims the gaze at buttons, fingertip colliders are moved into touch volumes. Covers the
// calibration page (warning, shared countdown, stall, save before finish), the reconnect page,
// the vibration test page and the status panel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes/calibration_scene.h"
#include "app/scenes/scene_status_panel.h"
#include "calibration_test_support.h"
#include "engine/log.h"
#include "engine/pose_provider.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "frame_waits.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_session_support.h"
#include "kova_sim_control.h"
#include "sim_support.h"
#include "vr_menu/calibration/calibration_instance.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/calibration/start_button.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/indicators/battery_info.h"
#include "vr_menu/indicators/element_indicator.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/indicators/magnetic_info.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

using namespace KOVA::VRCalibration;
using KOVA::KOVA_Calibration;
using KOVA::KOVA_Manager_Thread;
using KOVA::KOVA_Pose;
using kova_test::WaitFor;

// A power of two, so 1/64 s (0.015625) is exact in binary and adding up frame times brings no
// rounding drift. The time limits and tolerances below are counted in these frames.
constexpr float kDt = 1.0f / 64.0f;
const glm::vec3 kEye{0.0f, 1.6f, 0.0f};

// Rounds to the nearest whole frame, so a requested time can come out slightly shorter or longer:
// 0.1 s is 6.4 frames and gives 6 (0.094 s), 0.2 s is 12.8 and gives 13 (0.203 s).
int Frames(float seconds) {
  return static_cast<int>(seconds / kDt + 0.5f);
}

// The scene advances by frames while the glove session works on its own thread, so a test has two
// clocks to keep in step. Simulator changes go through the worker first (WaitCycles, WaitSensors),
// and then frames let the scene react (Run, FrameUntil). Simulated time moves by a fixed step,
// which makes the waits in seconds repeatable.
class CalibrationSceneTest : public ::testing::Test {
 protected:
  // The session and simulator are reset and the healthy readings set before the scene is built, so
  // that nothing from an earlier test reaches it. The gaze is turned away before the first frame
  // runs, or it could begin to fill a button. A failed assertion here makes GoogleTest skip the
  // test body, but TearDown still runs.
  void SetUp() override {
    calibration_test::ResetSession();
    kova_test::ResetQuietSimulator();
    SetAllModules({100, 100, 100, 1});
    folder = calibration_test::UseFreshDataFolder("pages_");
    world.SetFixedFrameTime(kDt);
    scene = kova_app::BuildCalibrationScene(world, calibration_test::SceneOptions());
    LookAway();
    ASSERT_TRUE(FrameUntil([] { return KOVA_Manager_Thread::Instance().IsConected(); }));
    ASSERT_TRUE(WaitCycles(2));
  }

  // OnCalibrationComplete is static and outlives the test, while a recorded handler refers to
  // locals of the test body. It has to be removed before anything can raise the event again.
  void TearDown() override {
    KOVA_Calibration::OnCalibrationComplete.RemoveAll(this);
    calibration_test::EndSession(folder);
  }

  // A new value reaches the scene only through the session's copy of the table, so follow a call
  // during a test with WaitSensors before acting on it.
  static void SetAllModules(KOVA::SensorModuleStatus value) {
    for (uint32_t i = 0; i < 16; ++i) kovaSim_SetSensorModule(i, &value);
  }
  // Waits (no frames) until the worker has completed `n` more cycles.
  static bool WaitCycles(uint64_t n) { return kova_test::WaitWorkerCycles(n); }
  // The session's copy of the sensor table has caught up with the simulator.
  static bool WaitSensors() { return WaitCycles(2); }
  bool FrameUntil(const std::function<bool()>& condition) {
    return kova_test::FrameUntil(world, condition);
  }
  void Run(float seconds) { world.RunFrames(Frames(seconds)); }

  // Turns the head so that the gaze ray (5 degrees below the view axis) runs through `target`.
  void LookAt(const glm::vec3& target) {
    // The yaw is measured from +z towards +x. A target below the eye has a negative d.y, which
    // makes the gaze pitch positive, so positive pitch looks down. The head is then pitched 5
    // degrees less than the gaze: for a target straight ahead at eye height the gaze pitch is 0
    // and the head gets -5, tilted slightly up.
    const glm::vec3 d = glm::normalize(target - kEye);
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float gazePitch = glm::degrees(std::asin(-d.y));
    engine::Pose pose;
    pose.position = kEye;
    pose.rotation = engine::EulerToQuat({gazePitch - 5.0f, yaw, 0.0f});
    world.poseProvider().SetPose(engine::TrackedDevice::kHead, pose);
  }
  // A point high up and behind the head: yaw 180 degrees and a gaze about 72 degrees above the
  // horizon, away from the menu.
  void LookAway() { LookAt(kEye + glm::vec3(0.0f, 3.0f, -1.0f)); }
  // Gazes at a button until its radial has filled (0.5 s wait + 2 s fill), then looks away.
  void Select(const std::string& name) {
    KOVA::VRInteraction::VRButton* button = scene.Button(name);
    ASSERT_NE(button, nullptr) << name;
    LookAt(button->transform().position());
    // 2.6 s gives 166 frames, six more than the 160 that the 2.5 s of wait and fill take. Whatever
    // the selection starts has therefore already run for about 0.1 s when Select returns, which
    // the timed tests must allow for.
    Run(2.6f);
    LookAway();
    // One frame with the new head pose, so that the gaze has left the button before the caller
    // goes on.
    world.Frame();
  }
  engine::GameObject* Obj(const std::string& name) const { return scene.Object(name); }
  // A name the scene does not have counts as not shown, the same as an inactive object or one
  // under an inactive parent.
  bool Shown(const std::string& name) const {
    engine::GameObject* o = Obj(name);
    return o && o->activeInHierarchy();
  }
  // Null when the button or its component is missing, so callers check it before use.
  SwitchCalibrationButtonState* Home(const std::string& name) const {
    auto* button = scene.Button(name);
    return button ? button->gameObject().GetComponent<SwitchCalibrationButtonState>() : nullptr;
  }

  std::filesystem::path folder;
  // Declared before the scene, so that the scene built in it is destroyed first.
  engine::World world;
  kova_app::CalibrationScene scene;
};

TEST_F(CalibrationSceneTest, WarningPanelWhenAGloveSensorReports29OrLess) {
  // The first number is the magnetic value and the second the energy. Module 9 belongs to the left
  // glove (6 to 11), and its energy of 29 alone must bring up the warning.
  KOVA::SensorModuleStatus weak{100, 29, 100, 1};
  kovaSim_SetSensorModule(9, &weak);
  ASSERT_TRUE(WaitSensors());
  Select("CalibrationButton");
  ASSERT_TRUE(Shown("CalibrationPage"));
  EXPECT_TRUE(Shown("WarningPanel"));
  EXPECT_FALSE(Shown("VPosePanel"));

  // 30 is the lowest reading that passes, tried here for magnetic value and energy on all modules
  // at once. The page is then left and opened again to see which panel it picks with the new
  // readings.
  SetAllModules({30, 30, 100, 1});
  ASSERT_TRUE(WaitSensors());
  Select("WarningHomeButton");
  EXPECT_EQ(scene.menu->State(), MenuState::Main);
  Select("CalibrationButton");
  EXPECT_TRUE(Shown("VPosePanel"));
  EXPECT_FALSE(Shown("WarningPanel"));
}

TEST_F(CalibrationSceneTest, HomeButtonComesBackAfterTenSecondsWithoutProgress) {
  kovaSim_StickCalibrationPercent(0);
  Select("CalibrationButton");
  ASSERT_TRUE(Shown("VPosePanel"));
  auto* home = Home("VPoseHomeButton");
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->IsUsable());

  Select("VPoseStartButton");
  EXPECT_FALSE(home->IsUsable()) << "unusable from the countdown on";
  auto* instance =
      scene.Button("VPoseStartButton")->gameObject().GetComponent<CalibrationInstance>();
  ASSERT_TRUE(FrameUntil([&] { return !instance->isRequestVpos && instance->Cd < 0; }));
  // The V-pose has started; the stall check runs from here.
  Run(9.9f);
  // 9.9 s is 634 frames (9.906 s) and the next 0.2 s adds 13 (10.109 s in all), so the two checks
  // lie close on either side of the ten-second limit.
  EXPECT_FALSE(home->IsUsable());
  Run(0.2f);
  EXPECT_TRUE(home->IsUsable());
  EXPECT_EQ(instance->percentCalibration, 0);
  Select("VPoseHomeButton");
  EXPECT_EQ(scene.menu->State(), MenuState::Main) << "the user can leave";
}

TEST_F(CalibrationSceneTest, PosesChainThroughTheSharedCountdownAndTheFileIsSavedBeforeFinish) {
  std::vector<KOVA_Pose> completed;
  std::vector<uint32_t> savesAtCompletion;
  std::vector<bool> finishShownAtCompletion;
  // The order of save, event and finish panel cannot be read from the final state, so the handler
  // notes the save count and the panel at the moment of each completion. Index 0 is the V-pose, 1
  // the B-pose and 2 the P-pose.
  KOVA_Calibration::OnCalibrationComplete.Add(this, "record", [&](KOVA_Pose pose) {
    completed.push_back(pose);
    savesAtCompletion.push_back(kovaSim_CalibrationFileOpCount());
    finishShownAtCompletion.push_back(Shown("FinishPanel"));
  });
  auto* countDown = Obj("CalibrationCountDown")->GetComponent<CountDownUI>();

  Select("CalibrationButton");
  ASSERT_TRUE(Shown("VPosePanel"));
  // Counted before the start so that binds made earlier, such as while connecting, do not enter
  // the comparison.
  const uint64_t bindsBefore = kovaSim_CallCount("setOptiSensorBindState");
  Select("VPoseStartButton");
  EXPECT_EQ(countDown->Timer(), 3);
  Run(3.4f);  // countdown and the V-pose delay
  auto& manager = KOVA_Manager_Thread::Instance();
  ASSERT_TRUE(WaitCycles(2));
  EXPECT_EQ(kovaSim_CallCount("setOptiSensorBindState"), bindsBefore + 2)
      << "both controllers are bound to their gloves again before the V-pose";
  EXPECT_EQ(manager._CalibrationState.load(),
            KOVA_Manager_Thread::ECalibrationState::ECalibrationVing);

  kovaSim_StickCalibrationPercent(100);
  // This wait runs no frames, so the page first sees the 100 inside the Run that follows. Its
  // one-second pause therefore fits in those 70 frames (1.094 s), and the next countdown is still
  // on its first numeral.
  ASSERT_TRUE(WaitFor([&] { return manager.Calibrationpercent() == 100; }));
  Run(1.1f);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(Shown("BPosePanel")) << "one second after 100";
  EXPECT_EQ(countDown->Timer(), 3) << "the shared countdown restarts by itself";
  EXPECT_EQ(Obj("CalibrationCountDown")->GetComponent<engine::SpriteRenderer>()->sprite.name,
            "CountDown3");

  // The B-pose starts when the countdown ends, with no selection.
  Run(2.8f);
  // Under 0.1 s of the countdown had passed before these 179 frames (2.797 s), so it stands just
  // short of three seconds and the pose must not have begun.
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
  ASSERT_TRUE(FrameUntil([] { return KOVA_Calibration::IsCalibratingBPose(); }));
  ASSERT_TRUE(FrameUntil([&] { return completed.size() == 2; })) << "B-pose reached 100";
  EXPECT_TRUE(Shown("PPosePanel"));
  EXPECT_EQ(countDown->Timer(), 3);
  Run(2.8f);
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingPPose());
  ASSERT_TRUE(FrameUntil([&] { return completed.size() == 3; })) << "P-pose reached 100";

  EXPECT_EQ(completed,
            (std::vector<KOVA_Pose>{KOVA_Pose::VPose, KOVA_Pose::BPose, KOVA_Pose::PPose}));
  EXPECT_EQ(savesAtCompletion[1], savesAtCompletion[0]) << "only the P-pose saves";
  EXPECT_EQ(savesAtCompletion[2], savesAtCompletion[1] + 1)
      << "saved before OnCalibrationComplete(PPose)";
  EXPECT_FALSE(finishShownAtCompletion[2]) << "and before the finish panel";
  EXPECT_TRUE(Shown("FinishPanel"));
  KovaSimFileOp op{};
  // Operations are indexed from 0, so the count at the P-pose completion less one is the newest
  // operation then, the save itself.
  ASSERT_EQ(kovaSim_GetCalibrationFileOp(savesAtCompletion[2] - 1, &op), 1);
  EXPECT_EQ(op.save, 1);
  EXPECT_EQ(op.ok, 1);
  EXPECT_EQ(std::string(op.path), (folder / "CalibrationData.xml").string());
  EXPECT_TRUE(std::filesystem::exists(folder / "CalibrationData.xml"));
  EXPECT_TRUE(Shown("FinishSaved"));
  EXPECT_FALSE(Shown("FinishSaveFailed"));
  Run(2.0f);
  EXPECT_EQ(kovaSim_CalibrationFileOpCount(), savesAtCompletion[2]) << "saved once";
}

// The user leaves the menu (the wrist button) while the P-pose runs, or in the second after it
// reached 100: the calibration the gloves completed is saved all the same, once.
TEST_F(CalibrationSceneTest, ClosingTheMenuDuringThePPoseStillSavesTheCalibrationOnce) {
  auto& manager = KOVA_Manager_Thread::Instance();
  auto* pPose = scene.Button("PPoseStartButton")->gameObject().GetComponent<CalibrationInstance>();
  for (const int closeAt : {50, 100}) {
    SCOPED_TRACE("menu closed at " + std::to_string(closeAt) + " %");
    // Holding the progress at 50 keeps the pose unfinished while the menu closes. At 100 the pose
    // finishes, and the menu closes during the pause that follows.
    kovaSim_StickCalibrationPercent(closeAt);
    // Goes straight to the P-pose panel through the two state machines, without running the V-pose
    // and B-pose. The save count is taken as a difference because both rounds share one simulator.
    scene.menu->SetState(MenuState::Calibration);
    world.Frame();
    scene.calibration->SetState(CalibrationState::PPose);
    const uint32_t savesBefore = kovaSim_CalibrationFileOpCount();
    Select("PPoseStartButton");
    ASSERT_TRUE(FrameUntil([&] { return pPose->percentCalibration == closeAt; }));
    if (closeAt == 100) Run(0.5f);  // inside the second before the finish panel
    scene.menu->SetState(MenuState::Exit);
    world.Frame();
    ASSERT_FALSE(Shown("CalibrationPage"));
    // Lets the held pose finish with the menu already closed; in the second round the value is 100
    // already. The wait for the pending state then shows that the worker has left the calibration.
    kovaSim_StickCalibrationPercent(100);
    ASSERT_TRUE(FrameUntil([&] {
      return manager._CalibrationState.load() ==
             KOVA_Manager_Thread::ECalibrationState::ECalibrationPend;
    }));
    Run(2.0f);
    // The two seconds before this check are longer than the pause before the finish panel, so a
    // second save triggered by that pause would be counted too.
    ASSERT_EQ(kovaSim_CalibrationFileOpCount(), savesBefore + 1);
    KovaSimFileOp op{};
    ASSERT_EQ(kovaSim_GetCalibrationFileOp(savesBefore, &op), 1);
    EXPECT_EQ(op.save, 1);
    EXPECT_EQ(op.ok, 1);
    EXPECT_EQ(manager.LastCalibrationSave(), KOVA_Manager_Thread::ECalibrationSave::ESaved);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "CalibrationData.xml"));
}

// After selecting the V-pose start the user keeps looking at it; the B-pose and P-pose start
// buttons appear at the same spot while their countdowns run by themselves. The gaze must not
// fill their rings and restart the countdowns: each pose starts three seconds after its panel.
TEST_F(CalibrationSceneTest, AGazeKeptOnTheStartButtonDoesNotRestartTheNextCountdowns) {
  auto* countDown = Obj("CalibrationCountDown")->GetComponent<CountDownUI>();
  kovaSim_StickCalibrationPercent(100);
  Select("CalibrationButton");
  ASSERT_TRUE(Shown("VPosePanel"));
  // LookAt and not Select, because Select turns the gaze away after the fill and here it must stay
  // on the spot.
  LookAt(scene.Button("VPoseStartButton")->transform().position());
  ASSERT_TRUE(FrameUntil([&] { return countDown->Timer() == 3; }));

  const struct {
    const char* panel;
    bool (*started)();
  } poses[] = {{"BPosePanel", &KOVA_Calibration::IsCalibratingBPose},
               {"PPosePanel", &KOVA_Calibration::IsCalibratingPPose}};
  for (const auto& pose : poses) {
    SCOPED_TRACE(pose.panel);
    ASSERT_TRUE(FrameUntil([&] { return Shown(pose.panel); }));
    const double shownAt = world.time().sinceStart();
    std::vector<int> timers{countDown->Timer()};
    // Notes each change of the numeral until the pose starts. If the gaze filled the ring after
    // 2.5 s, while the numeral is 1, the list would read 3, 2, 1, 3 and so on, and the start would
    // come near 5.5 s. The limit of 8 s leaves room to see that and still ends the loop if the
    // pose never starts.
    ASSERT_TRUE(FrameUntil([&] {
      if (countDown->Timer() != timers.back()) timers.push_back(countDown->Timer());
      return pose.started() || world.time().sinceStart() > shownAt + 8.0;
    }));
    EXPECT_NEAR(world.time().sinceStart() - shownAt, 3.0, 0.05);
    EXPECT_EQ(timers, (std::vector<int>{3, 2, 1, 0})) << "one countdown, never restarted";
  }
}

// A second calibration on the same page: its V-pose follows the countdown on the next frame
// (the V-pose delay is spent once per panel), and its P-pose saves the file again.
TEST_F(CalibrationSceneTest, ASecondCalibrationStartsItsVPoseAtOnceAndSavesAgain) {
  auto* countDown = Obj("CalibrationCountDown")->GetComponent<CountDownUI>();
  auto* vPose = scene.Button("VPoseStartButton")->gameObject().GetComponent<CalibrationInstance>();
  double countdownEnd = 0.0;
  // The countdown is shared, so this handler also fires for the B-pose and P-pose and overwrites
  // the time. It must be read right after the V-pose starts, before the next countdown ends.
  countDown->OnCountDownComplete.Add(this, "end",
                                     [&] { countdownEnd = world.time().sinceStart(); });
  kovaSim_StickCalibrationPercent(100);
  Select("CalibrationButton");
  std::vector<double> vPoseDelays;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("calibration " + std::to_string(run + 1));
    ASSERT_TRUE(Shown("VPosePanel"));
    Select("VPoseStartButton");
    // Waits for the request to rise and then to fall; waiting for the fall alone could end at
    // once, before the request was made.
    ASSERT_TRUE(FrameUntil([&] { return vPose->isRequestVpos; }));
    ASSERT_TRUE(FrameUntil([&] { return !vPose->isRequestVpos; }));
    vPoseDelays.push_back(world.time().sinceStart() - countdownEnd);
    ASSERT_TRUE(FrameUntil([&] { return Shown("FinishPanel"); }));
    EXPECT_TRUE(Shown("FinishSaved"));
    EXPECT_EQ(kovaSim_CalibrationFileOpCount(), static_cast<uint32_t>(run + 1));
    Select("FinishAgainButton");
  }
  countDown->OnCountDownComplete.RemoveAll(this);
  ASSERT_EQ(vPoseDelays.size(), 2u);
  EXPECT_NEAR(vPoseDelays[0], 0.3, 0.04);
  // One and a half frames allow a start on the frame after the countdown (0.016 s) but not one
  // frame later (0.031 s).
  EXPECT_LE(vPoseDelays[1], 1.5 * kDt);
  for (uint32_t i = 0; i < 2; ++i) {
    KovaSimFileOp op{};
    ASSERT_EQ(kovaSim_GetCalibrationFileOp(i, &op), 1);
    EXPECT_EQ(op.save, 1);
    EXPECT_EQ(op.ok, 1);
  }
}

// The library refuses the save: the finish panel says so and offers to save again, which the
// user does by gaze once the library accepts.
TEST_F(CalibrationSceneTest, ARefusedSaveShowsOnTheFinishPanelAndSaveAgainWritesTheFile) {
  const std::filesystem::path file = folder / "CalibrationData.xml";
  kovaSim_StickCalibrationPercent(100);
  // A 1 makes the simulator refuse this entry point until the 0 further down lifts it. With the
  // progress held at 100, selecting the V-pose start is enough, as the other poses follow by
  // themselves.
  kovaSim_FailEntryPoint("saveCalibrationData", 1);
  Select("CalibrationButton");
  Select("VPoseStartButton");
  ASSERT_TRUE(FrameUntil([&] { return Shown("FinishPanel"); }));
  EXPECT_TRUE(Shown("FinishSaveFailed"));
  EXPECT_TRUE(scene.Button("FinishSaveAgainButton")->gameObject().activeInHierarchy());
  EXPECT_FALSE(Shown("FinishSaved"));
  EXPECT_FALSE(std::filesystem::exists(file));

  kovaSim_FailEntryPoint("saveCalibrationData", 0);
  Select("FinishSaveAgainButton");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(Shown("FinishSaved"));
  EXPECT_FALSE(Shown("FinishSaveFailed"));
  // The refused attempt counts as a file operation as well, so the total is two although one file
  // was written.
  EXPECT_EQ(kovaSim_CalibrationFileOpCount(), 2u);
}

TEST_F(CalibrationSceneTest, ReconnectRestartsCaptureAtThreeSecondsAndReturnsToMainAtThirteen) {
  const uint64_t before = kovaSim_CallCount("restartCapture");
  KOVA::VRInteraction::VRButton* button = scene.Button("ReconnectButton");
  ASSERT_NE(button, nullptr);
  // Select would keep gazing for some frames after the page opened and blur the starting time.
  // Here the wait ends when the state changes, so the times below count from that point.
  LookAt(button->transform().position());
  ASSERT_TRUE(FrameUntil([&] { return scene.menu->State() == MenuState::ReConnect; }));
  LookAway();
  Run(2.95f);
  // 189 frames have passed (2.953 s), and the next 6 bring it to 3.047 s, so the restart must fall
  // between the two checks.
  EXPECT_EQ(kovaSim_CallCount("restartCapture"), before);
  Run(0.1f);
  EXPECT_EQ(kovaSim_CallCount("restartCapture"), before + 1);
  Run(9.0f);  // 12.05 s
  EXPECT_EQ(scene.menu->State(), MenuState::ReConnect);
  // The bar starts at 5 s and takes 8 s to fill: at 12.05 s it has run for 7.05 s and stands at
  // about 0.88.
  EXPECT_NEAR(Obj("ReconnectLoadingBar")->transform().localScale().x, 7.05f / 8.0f, 0.01f);
  Run(1.0f);
  EXPECT_EQ(scene.menu->State(), MenuState::Main);
  EXPECT_TRUE(Shown("MainPage"));
}

TEST_F(CalibrationSceneTest, VibrationButtonsTouchedByTheHandSendTheirRequest) {
  KOVA::SensorModuleStatus off{0, 0, 0, 0};
  kovaSim_SetSensorModule(12, &off);  // vibrator 1 offline, vibrator 2 online
  ASSERT_TRUE(WaitSensors());
  Select("VibrationButton");
  ASSERT_TRUE(Shown("VibrationPage"));

  engine::Transform* tip = scene.rightHand.tips[1].get();  // index fingertip collider
  ASSERT_NE(tip, nullptr);
  const glm::vec3 rest = tip->position();
  // Puts the fingertip at the button's position for two frames, then back at rest for one, so that
  // a later touch of the same button is a new entry into its volume.
  auto touch = [&](const std::string& name) {
    tip->SetPosition(Obj(name)->transform().position());
    world.Frame();
    world.Frame();
    tip->SetPosition(rest);
    world.Frame();
  };
  const uint32_t before = kovaSim_VibrationCount();
  touch("StrongButton");
  EXPECT_EQ(kovaSim_VibrationCount(), before) << "no vibrator selected";

  touch("Rumbler1Button");
  touch("Rumbler2Button");
  touch("StrongButton");
  ASSERT_EQ(kovaSim_VibrationCount(), before + 1);
  KovaSimVibration v{};
  ASSERT_EQ(kovaSim_GetVibration(before, &v), 1);
  EXPECT_EQ(v.kind, KOVA_SIM_VIB_FREE);
  EXPECT_EQ(v.param.vibratorTag, KOVA::VibratorTag::VT_2) << "both selected, only 2 online";
  EXPECT_EQ(v.param.vibrationEffect.vibratingLevel, KOVA::VibratingLevel::VL_High);
  EXPECT_EQ(v.param.vibrationEffect.duration, 1000u);
  EXPECT_EQ(v.param.vibrationEffect.times, 1u);

  Run(0.5f);
  touch("StrongButton");  // a follow-up within the pressed period
  ASSERT_EQ(kovaSim_VibrationCount(), before + 2);
  ASSERT_EQ(kovaSim_GetVibration(before + 1, &v), 1);
  EXPECT_EQ(v.param.vibrationEffect.duration, 500u);

  // Lets the pressed period run out, so that the next touch is a first press again with the full
  // 1000 instead of the 500 of a follow-up.
  Run(1.5f);
  touch("WeakButton");
  ASSERT_EQ(kovaSim_VibrationCount(), before + 3);
  ASSERT_EQ(kovaSim_GetVibration(before + 2, &v), 1);
  EXPECT_EQ(v.param.vibratorTag, KOVA::VibratorTag::VT_All) << "weak does not check availability";
  EXPECT_EQ(v.param.vibrationEffect.vibratingLevel, KOVA::VibratingLevel::VL_Low);
  EXPECT_EQ(v.param.vibrationEffect.duration, 1000u);
}

TEST_F(CalibrationSceneTest, StatusPanelShowsWhatTheSimulatorReports) {
  std::vector<KOVA::SensorModuleStatus> modules(16);
  for (uint32_t i = 0; i < 16; ++i) {
    // The remainders keep the first and third values within 0 to 100 and let the energy go up to
    // 125, so readings above 100 are covered too. Module 9 gets 81, 117 and 63; module 10 gets 90,
    // 4 (130 - 126) and 70.
    modules[i] = {(i * 9) % 101, (i * 13) % 126, (i * 7) % 101, 1};
    kovaSim_SetSensorModule(i, &modules[i]);
  }
  ASSERT_TRUE(WaitSensors());
  world.Frame();
  KOVAGloveState* panel = scene.statusPanel.get();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->gameObject().activeInHierarchy());
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE("module " + std::to_string(i));
    const auto& m = modules[static_cast<size_t>(i)];
    const std::string name = "Module" + std::to_string(i);
    if (i < 12) {
      // The expected index comes from the indicator's own ElementFor, so this checks that each
      // module's reading reaches its indicator, not where the steps between the pictures lie.
      // Modules 12 and 13 are checked without a magnetic indicator.
      EXPECT_EQ(Obj(name + "Magnetic")->GetComponent<KOVA_Magnetic>()->ShownIndex(),
                KOVA_Magnetic::ElementFor(static_cast<int>(m.magneticValue)));
    }
    EXPECT_EQ(Obj(name + "Signal")->GetComponent<KOVASignal>()->ShownIndex(),
              KOVASignal::ElementFor(static_cast<int>(m.signalValue)));
    EXPECT_EQ(Obj(name + "Battery")->GetComponent<KOVABatterry>()->ShownIndex(),
              KOVABatterry::ElementFor(static_cast<int>(m.energyValue)));
    EXPECT_EQ(Obj(name + "Point")->GetComponent<KOVAHandPoint>()->ShownIndex(),
              KOVAHandPoint::ElementFor(static_cast<int>(m.signalValue)));
  }
  // Right glove 0..5: lowest energy and magnetic 0 (module 0); left glove 6..11: lowest energy
  // 4 (module 10), lowest magnetic 54 (module 6).
  EXPECT_EQ(Obj("RightBatteryIcon")->GetComponent<engine::SpriteRenderer>()->sprite.name,
            "BatteryNone");
  EXPECT_EQ(Obj("RightMagneticIcon")->GetComponent<engine::SpriteRenderer>()->sprite.name,
            "MagneticNone");
  // The left energies are 78, 91, 104, 117, 4 and 17: the single weakest module decides the icon,
  // however full the others are.
  EXPECT_EQ(Obj("LeftBatteryIcon")->GetComponent<engine::SpriteRenderer>()->sprite.name,
            "BatteryLow");
  EXPECT_EQ(Obj("LeftMagneticIcon")->GetComponent<engine::SpriteRenderer>()->sprite.name,
            "MagneticFair");
}

}  // namespace

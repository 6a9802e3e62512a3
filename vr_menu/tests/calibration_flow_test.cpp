// The calibration page: opening on the warning or V-pose panel, the pose chain driven by the
// session's progress counter, the shared countdown, the stall check, the home buttons, the
// calibration button and the UI message bus. Stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"
#include "panel_test_support.h"
#include "vr_menu/calibration/calibration_button.h"
#include "vr_menu/calibration/calibration_instance.h"
#include "vr_menu/calibration/calibration_save_status.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/calibration/save_again_button.h"
#include "vr_menu/calibration/start_button.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/menus/kova_message.h"
#include "vr_menu/menus/menu_state_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

using namespace KOVA::VRCalibration;
using KOVA::KOVA_Calibration;
using KOVA::KOVA_Manager_Thread;
using KOVA::KOVA_Pose;
using KOVA::VRInteraction::SelectionRadial;
using panel_test::AllModules;
using panel_test::MakeGazeButton;
using panel_test::SetModules;

// 1/64 is exact in binary floating point, so adding up frame times brings in no rounding error and
// one second is exactly 64 frames.
constexpr float kDt = 1.0f / 64.0f;

// Rounds to the nearest frame: 1.05 s is 67.2 frames and gives 67, 2.9 s is 185.6 and gives 186.
int Frames(float seconds) {
  return static_cast<int>(seconds / kDt + 0.5f);
}

// Menu root with five pages; page 2 is the calibration page with warning, three pose panels
// and a finish panel sharing one countdown.
class CalibrationPageFixture : public ::testing::Test {
 protected:
  // Sets the references first and activates the menu object last, so components that subscribe in
  // OnEnable find what they need.
  void SetUp() override {
    panel_test::ResetAll(::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetModules(AllModules(100, 100));
    world.SetFixedFrameTime(kDt);

    auto& radialObject = world.CreateObject("Radial");
    auto& ring = world.CreateObject("Ring", &radialObject.transform());
    radial = &radialObject.AddComponent<SelectionRadial>();
    radial->m_Selection = &ring.AddComponent<engine::UIImage>();

    auto& statusObject = world.CreateObject("Status");
    gloveState = &statusObject.AddComponent<KOVAGloveState>();

    menu = &panel_test::MakeMenu(world);
    menuObject = &menu->gameObject();
    page = menu->m_StateItems[2].get();

    machine = &page->AddComponent<CalibrationStateMachine>();
    machine->m_MenuSM = menu;
    machine->m_KOVAGloveState = gloveState;
    countDownRenderer = &page->AddComponent<engine::SpriteRenderer>();
    countDown = &page->AddComponent<CountDownUI>();
    countDown->m_SpriteRenderer = countDownRenderer;
    // The timer counts down through these from the end: at 3 the third sprite, "three", is shown.
    countDown->m_Sprites = {{"one"}, {"two"}, {"three"}};

    // The order follows CalibrationState: a panel's index equals its state's value, which lets
    // tests compare ShownPanel() with a state.
    const char* names[] = {"Warning", "VPose", "BPose", "PPose", "Finish"};
    // Indexed like the panels. Four entries are enough, as only the pose panels 1 to 3 read from
    // it.
    const KOVA_Pose poses[] = {KOVA_Pose::Unknown, KOVA_Pose::VPose, KOVA_Pose::BPose,
                               KOVA_Pose::PPose};
    for (int i = 0; i < 5; ++i) {
      auto& panel = world.CreateObject(names[i], &page->transform());
      panel.SetActive(false);
      machine->m_StateItems.emplace_back(&panel);
      // The warning and finish panels get no buttons, so entry 0 of starts, instances, homes and
      // bars stays null and tests may use only 1 to 3.
      if (i < 1 || i > 3) continue;

      auto& home = MakeGazeButton<MenuStateButton>(world, std::string(names[i]) + "Home",
                                                   &panel.transform(), radial);
      home.EnterState = MenuState::Main;
      home.m_MenuSM = menu;
      auto& homeSwitch = home.gameObject().AddComponent<SwitchCalibrationButtonState>();
      homeSwitch.m_Button = &home;
      homeSwitch.m_CountDown = countDown;
      homeSwitch.m_Styles = {{"usable"}, {"unusable"}};
      // Switched on only now that the state, the menu and the home switch are set.
      home.gameObject().SetActive(true);

      auto& start = MakeGazeButton<StartButton>(world, std::string(names[i]) + "Start",
                                                &panel.transform(), radial);
      auto& instance = start.gameObject().AddComponent<CalibrationInstance>();
      instance.m_Pose = poses[i];
      instance.m_CountDownUI = countDown;
      instance.m_CalibrationSM = machine;
      auto& bar = world.CreateObject(std::string(names[i]) + "Progress", &panel.transform());
      instance.m_Progress = &bar;
      start.m_CountDownUI = countDown;
      start.m_CalibrationSM = machine;
      start._HomeButton = &homeSwitch;
      start.gameObject().SetActive(true);

      starts[i] = &start;
      instances[i] = &instance;
      homes[i] = &homeSwitch;
      bars[i] = &bar;
    }
    machine->vPosStartButton = starts[1];
    machine->bPosStartButton = starts[2];
    machine->pPosStartButton = starts[3];

    // Notes each completed pose together with the panel shown at that moment, so a test can tell
    // whether the panel changed before or after the announcement.
    KOVA_Calibration::OnCalibrationComplete.Add(this, "record", [this](KOVA_Pose pose) {
      completed.push_back(pose);
      panelAtCompletion.push_back(ShownPanel());
    });

    menuObject->SetActive(true);
    world.Frame();
  }

  void TearDown() override {
    // The event is static and outlives the fixture. Left in place, the callback would write
    // through a dangling pointer when a later test completes a pose.
    KOVA_Calibration::OnCalibrationComplete.RemoveAll(this);
    KOVA_Manager_Thread::ResetForTests();
    KOVA_Calibration::ResetForTests();
    panel_test::RemoveDataFolder();
  }

  void OpenPage() {
    menu->SetState(MenuState::Calibration);
    world.Frame();
  }
  // Returns the index of the first active panel, or -1 when all are hidden, as in the Exit state.
  int ShownPanel() const {
    for (int i = 0; i < 5; ++i)
      if (machine->m_StateItems[static_cast<size_t>(i)]->activeSelf()) return i;
    return -1;
  }
  void Run(float seconds) { world.RunFrames(Frames(seconds)); }
  static void SetProgress(int p) { KOVA_Manager_Thread::Instance().SetCalibrationpercent(p); }
  float BarX(int i) const { return bars[i]->transform().localScale().x; }
  // Looks at the collider, which StartCountDown switches off so that a running countdown cannot be
  // started again by gaze.
  bool Selectable(int i) const {
    return starts[i]->gameObject().GetComponent<engine::BoxCollider>()->enabled();
  }

  engine::World world;
  SelectionRadial* radial = nullptr;
  KOVAGloveState* gloveState = nullptr;
  engine::GameObject* menuObject = nullptr;
  MenuStateMachine* menu = nullptr;
  engine::GameObject* page = nullptr;
  CalibrationStateMachine* machine = nullptr;
  engine::SpriteRenderer* countDownRenderer = nullptr;
  CountDownUI* countDown = nullptr;
  StartButton* starts[4] = {};
  CalibrationInstance* instances[4] = {};
  SwitchCalibrationButtonState* homes[4] = {};
  engine::GameObject* bars[4] = {};
  std::vector<KOVA_Pose> completed;
  std::vector<int> panelAtCompletion;
};

TEST_F(CalibrationPageFixture, OpensOnTheVPosePanelOnlyWhenNoSensorIsWeak) {
  struct Case {
    uint32_t magnetic, energy;
    CalibrationState expected;
  };
  // The first case has both values at 30, the lowest that still opens on the V-pose. The other two
  // lower one value each to 29, so each limit is tested alone.
  for (const Case c :
       {Case{30, 30, CalibrationState::VPose}, Case{29, 100, CalibrationState::Warning},
        Case{100, 29, CalibrationState::Warning}}) {
    auto modules = AllModules(100, 100);
    // Only this one module differs from the strong rest, so a single weak sensor must be enough
    // for the warning.
    modules[7] = {c.magnetic, c.energy, 100, 1};
    SetModules(modules);
    OpenPage();
    EXPECT_EQ(machine->State(), c.expected) << c.magnetic << "/" << c.energy;
    EXPECT_EQ(ShownPanel(), static_cast<int>(c.expected));
    // Leaves the page, so the next case enters it again and the choice of panel is made afresh.
    menu->SetState(MenuState::Main);
    world.Frame();
  }
  machine->m_KOVAGloveState = nullptr;
  OpenPage();
  EXPECT_EQ(machine->State(), CalibrationState::Warning)
      << "no status panel: not a good environment";
}

TEST_F(CalibrationPageFixture, StateEntryIsAnnouncedBeforeThePanelsSwitch) {
  OpenPage();
  std::vector<std::pair<CalibrationState, int>> seen;
  // Records the panel shown while the announcement runs, which must still be the one of the
  // previous state.
  machine->OnStateEnter.Add(this, "seen", [&](CalibrationState s) {
    seen.push_back({s, ShownPanel()});
  });
  machine->SetState(CalibrationState::Finish);
  EXPECT_EQ(ShownPanel(), 4);
  machine->SetState(CalibrationState::Exit);
  EXPECT_EQ(ShownPanel(), -1) << "Exit leaves every panel hidden";
  ASSERT_EQ(seen.size(), 2u);
  // Finish was announced while the V-pose panel, 1, was still shown, and Exit while the finish
  // panel, 4, was.
  EXPECT_EQ(seen[0], std::make_pair(CalibrationState::Finish, 1));
  EXPECT_EQ(seen[1], std::make_pair(CalibrationState::Exit, 4));

  machine->SetState(CalibrationState::BPose);
  // Raises the menu's event without SetState, so the menu does not switch its pages and the panels
  // can only change through the calibration machine itself.
  menu->OnStateEnter.Invoke(MenuState::Help);
  EXPECT_EQ(machine->State(), CalibrationState::Exit) << "the menu's state change is only recorded";
  // The B-pose panel stays shown although the recorded state is Exit.
  EXPECT_EQ(ShownPanel(), 2);
  menu->OnStateEnter.Invoke(MenuState::Calibration);
  EXPECT_EQ(machine->State(), CalibrationState::VPose);
}

TEST_F(CalibrationPageFixture, PosesFollowEachOtherThroughTheSharedCountdown) {
  OpenPage();
  ASSERT_EQ(ShownPanel(), 1);
  EXPECT_TRUE(homes[1]->IsUsable());

  // Pointer press on the V-pose start button: selected one second later.
  starts[1]->Rayscreen();
  // 67 frames: the selection falls due after 64, which leaves the countdown a few frames old and
  // still on its first number.
  Run(1.05f);
  EXPECT_EQ(countDown->Timer(), 3) << "countdown started by the selection";
  EXPECT_FALSE(homes[1]->IsUsable()) << "panel buttons are unusable during the countdown";
  EXPECT_EQ(countDownRenderer->sprite.name, "three");

  SetProgress(40);  // a stale value: the V-pose start resets the counter
  // The countdown was about 0.05 s old, so it ends within this run and only about 0.05 s of the
  // 0.3 s delay has passed. The 0.35 s that follow cover the rest.
  Run(3.0f);
  EXPECT_TRUE(instances[1]->isRequestVpos) << "V-pose waits 0.3 s after the countdown";
  Run(0.35f);
  EXPECT_FALSE(instances[1]->isRequestVpos);
  world.Frame();
  // Reads 0 and not the 40 set above, which shows that the start has reset the counter.
  EXPECT_EQ(instances[1]->percentCalibration, 0);

  SetProgress(50);
  world.Frame();
  EXPECT_EQ(instances[1]->percentCalibration, 50);
  EXPECT_FLOAT_EQ(BarX(1), 0.5f);
  SetProgress(100);
  // 0.9 s must be too short and the 0.2 s after it enough, which pins the one-second wait from
  // both sides.
  Run(0.9f);
  EXPECT_TRUE(completed.empty()) << "the next pose waits one second after 100";
  Run(0.2f);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], KOVA_Pose::VPose);

  // B-pose panel shown, its countdown running without a selection.
  EXPECT_EQ(ShownPanel(), 2);
  // No button was pressed for this pose: the completed V-pose has started the countdown.
  EXPECT_EQ(countDown->Timer(), 3);
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
  // The same bracket for the countdown: no B-pose after 2.9 s, and a running one 0.2 s later.
  Run(2.9f);
  EXPECT_FALSE(KOVA_Calibration::IsCalibratingBPose());
  Run(0.2f);
  EXPECT_TRUE(KOVA_Calibration::IsCalibratingBPose()) << "B-pose starts when the countdown ends";
  EXPECT_FALSE(homes[2]->IsUsable()) << "optical mode: no early way out";

  // Setting the counter plays the part of the session's progress, and 1.1 s covers the one-second
  // wait after 100.
  SetProgress(100);
  Run(1.1f);
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1], KOVA_Pose::BPose);
  EXPECT_EQ(ShownPanel(), 3);
  Run(3.1f);
  EXPECT_TRUE(KOVA_Calibration::IsCalibratingPPose());

  SetProgress(100);
  Run(1.1f);
  ASSERT_EQ(completed.size(), 3u);
  EXPECT_EQ(completed[2], KOVA_Pose::PPose);
  // Reads the third record, taken during the P-pose announcement.
  EXPECT_EQ(panelAtCompletion[2], 3) << "the finish panel follows the completion";
  EXPECT_EQ(ShownPanel(), 4);
  // Saving belongs to the session, which saves what its worker completed; a progress counter
  // that merely reads 100 is no completed calibration, and the panel writes nothing itself.
  EXPECT_EQ(kovaSim_CalibrationFileOpCount(), 0u);
}

TEST_F(CalibrationPageFixture, FinishPanelTellsARefusedSaveAndItsButtonSavesAgain) {
  auto& finish = *machine->m_StateItems[4];
  auto& status = finish.AddComponent<CalibrationSaveStatus>();
  auto& saved = world.CreateObject("Saved", &finish.transform());
  auto& failed = world.CreateObject("SaveFailed", &finish.transform());
  auto& again = MakeGazeButton<SaveAgainButton>(world, "SaveAgain", &failed.transform(), radial);
  again.gameObject().SetActive(true);
  status.m_SavedElement = &saved;
  status.m_FailedElement = &failed;
  OpenPage();
  auto& manager = KOVA_Manager_Thread::Instance();

  machine->SetState(CalibrationState::Finish);
  // The elements follow on a frame, so each change below is also followed by one before it is
  // checked.
  world.Frame();
  EXPECT_FALSE(saved.activeSelf()) << "nothing saved yet: nothing to tell";
  EXPECT_FALSE(failed.activeSelf());

  // Makes the simulated save fail for the one call below. It is lifted straight afterwards, so the
  // retry can succeed.
  kovaSim_FailEntryPoint("saveCalibrationData", 1);
  engine::LogCapture log;
  EXPECT_FALSE(manager.SaveCalibrationData());
  kovaSim_FailEntryPoint("saveCalibrationData", 0);
  world.Frame();
  EXPECT_TRUE(failed.activeSelf());
  EXPECT_FALSE(saved.activeSelf());
  const std::vector<std::string> errors = log.texts(engine::LogLevel::kError);
  // One refused save must log exactly one error, and its text must contain the path of the file.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(manager.DefaultPathAndName()), std::string::npos) << errors[0];

  radial->OnSelectionComplete.Invoke();  // a fill on another button
  // The count of 1 is the refused attempt. The fill adds nothing, because the gaze is not on this
  // button.
  EXPECT_EQ(kovaSim_CalibrationFileOpCount(), 1u);
  // Puts the gaze on the button, so the same event now triggers the save.
  again.HandleOver();
  radial->OnSelectionComplete.Invoke();
  ASSERT_EQ(kovaSim_CalibrationFileOpCount(), 2u);
  KovaSimFileOp op{};
  // Operations count from 0, so index 1 is the retry and index 0 the refused save.
  ASSERT_EQ(kovaSim_GetCalibrationFileOp(1, &op), 1);
  EXPECT_EQ(op.save, 1);
  EXPECT_EQ(op.ok, 1);
  EXPECT_EQ(std::string(op.path), manager.DefaultPathAndName());
  world.Frame();
  EXPECT_TRUE(saved.activeSelf()) << "the retry's outcome shows at once";
  EXPECT_FALSE(failed.activeSelf());
}

TEST_F(CalibrationPageFixture, PoseWhoseProgressStopsGivesTheHomeButtonBackTenSecondsLater) {
  // The progress climbs by 1 % every `stepSeconds`, `steps` times, then stops where it is.
  struct Case {
    const char* what;
    int steps;
    float stepSeconds;
  };
  // The last case moves every 9 s, just inside the ten-second limit. Its 27 s of movement keep the
  // home button locked only if each change starts the ten seconds again.
  for (const Case c : {Case{"never moves", 0, 0.0f}, Case{"stops at 4 %", 4, 1.0f},
                       Case{"moves every 9 s, then stops", 3, 9.0f}}) {
    SCOPED_TRACE(c.what);
    OpenPage();
    // Starts the countdown at once, without the gaze and the second that a selection takes.
    starts[1]->AutoCali();
    // 3.0 s and 0.3 s are 211.2 frames; with the two spare ones the run is 213 frames, enough for
    // the delay to have ended.
    Run(3.0f + 0.3f + 2.0f / 64.0f);  // countdown, V-pose delay: the pose has started
    ASSERT_FALSE(instances[1]->isRequestVpos);
    for (int step = 1; step <= c.steps; ++step) {
      Run(c.stepSeconds);
      SetProgress(step);
      world.Frame();
      EXPECT_FALSE(homes[1]->IsUsable()) << "still moving after " << step << " steps";
    }
    // Without a change, 9.9 s must leave the button locked and 10.1 s must free it. In the case
    // that never moves, the time runs from the start of the pose.
    Run(9.9f);
    EXPECT_FALSE(homes[1]->IsUsable());
    Run(0.2f);
    EXPECT_TRUE(homes[1]->IsUsable());
    // The look must change along with the flag: "usable" is the first of the two styles set in
    // SetUp.
    EXPECT_EQ(homes[1]->m_Button->gameObject().GetComponent<engine::UIImage>()->sprite.name,
              "usable");
    menu->SetState(MenuState::Main);
    world.Frame();
    // Puts the counter back, so the next case does not begin with this one's last value.
    SetProgress(0);
  }
}

TEST_F(CalibrationPageFixture, InertiaModeLetsTheUserLeaveBAndPPosePanelsAtOnce) {
  // Both modes go through the same steps, so the expected result is simply the flag: free with
  // inertia, locked without.
  for (bool inertia : {false, true}) {
    KOVA_Manager_Thread::Instance().isInertia = inertia;
    OpenPage();
    machine->SetState(CalibrationState::BPose);
    // Starts the countdown, which locks the home button. Without this lock the check after
    // SetHomeButton could not show that the call had freed it.
    starts[2]->AutoCali();
    EXPECT_FALSE(homes[2]->IsUsable());
    machine->SetHomeButton(CalibrationState::BPose);
    EXPECT_EQ(homes[2]->IsUsable(), inertia);
    machine->SetState(CalibrationState::PPose);
    starts[3]->AutoCali();
    machine->SetHomeButton(CalibrationState::PPose);
    EXPECT_EQ(homes[3]->IsUsable(), inertia);
    machine->SetHomeButton(CalibrationState::VPose);  // never the V-pose
    // Ends the countdown started above, so it does not run on into the next pass.
    countDown->StopCD();
    menu->SetState(MenuState::Main);
    world.Frame();
  }
}

TEST_F(CalibrationPageFixture, CompletedPoseMovesToTheNextPanelBeforeItsHomeButtonIsFreed) {
  for (bool inertia : {false, true}) {
    SCOPED_TRACE(inertia ? "inertia" : "optical");
    KOVA_Manager_Thread::Instance().isInertia = inertia;
    OpenPage();
    ASSERT_EQ(ShownPanel(), 1);
    // Raises the completion directly and runs no frame until the end of the pass, so the next
    // panel, its countdown and the locks must all be in place when the call returns.
    KOVA_Calibration::OnCalibrationComplete.Invoke(KOVA_Pose::VPose);
    EXPECT_EQ(ShownPanel(), 2);
    EXPECT_EQ(countDown->Timer(), 3) << "the next countdown runs";
    EXPECT_FALSE(Selectable(1));
    EXPECT_FALSE(Selectable(2)) << "the automatic countdown cannot be restarted by a gaze";
    // The start of a countdown locks the home button, so freeing it before that would be undone at
    // once and the inertia pass would fail here.
    EXPECT_EQ(homes[2]->IsUsable(), inertia) << "freed after the countdown start, not before";
    KOVA_Calibration::OnCalibrationComplete.Invoke(KOVA_Pose::BPose);
    EXPECT_EQ(ShownPanel(), 3);
    EXPECT_FALSE(Selectable(3));
    EXPECT_EQ(homes[3]->IsUsable(), inertia);
    // Only the three real poses lead on to another panel.
    KOVA_Calibration::OnCalibrationComplete.Invoke(KOVA_Pose::Unknown);
    EXPECT_EQ(ShownPanel(), 3) << "another pose changes nothing";
    KOVA_Calibration::OnCalibrationComplete.Invoke(KOVA_Pose::PPose);
    EXPECT_EQ(ShownPanel(), 4);
    countDown->StopCD();
    menu->SetState(MenuState::Main);
    world.Frame();
  }
}

TEST_F(CalibrationPageFixture, CalibrationButtonClicksOnEveryFillButMovesOnlyWhenGazed) {
  OpenPage();
  auto& warningPanel = *machine->m_StateItems[0];
  auto& button =
      MakeGazeButton<CalibrationButton>(world, "Continue", &warningPanel.transform(), radial);
  button.m_EnterState = CalibrationState::VPose;
  button.m_CalibrationSM = machine;
  int clicks = 0;
  // Counts the button's own click event apart from the state change, since the two follow
  // different rules.
  button.onClick().Add(nullptr, "count", [&] { ++clicks; });
  button.gameObject().SetActive(true);
  // Set by hand, because with strong modules the page opens on the V-pose panel.
  machine->SetState(CalibrationState::Warning);

  // Without gaze the click is still raised, but the state must stay on Warning.
  radial->OnSelectionComplete.Invoke();  // another button's fill
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(machine->State(), CalibrationState::Warning);

  // With the gaze on the button, the same fill both clicks and moves to the V-pose.
  button.HandleOver();
  radial->OnSelectionComplete.Invoke();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(machine->State(), CalibrationState::VPose);
  EXPECT_EQ(ShownPanel(), 1);
}

TEST(KovaMessage, DispensesToTheKeysCallbacksAndKeepsEmptiedKeys) {
  Kova_Message::ResetForTests();
  auto& bus = Kova_Message::GetInstance();
  EXPECT_EQ(&bus, &Kova_Message::GetInstance());
  std::vector<std::string> got;
  // Only its address is used: a callback is identified by the receiver's pointer together with its
  // key, here "a".
  int token = 0;
  bus.RegisterMessage(
      &token, "a",
      [&](const std::string& key, const Kova_MessageParam& p1, const Kova_MessageParam& p2) {
        // A second parameter that is left out arrives as std::monostate and is written as "-", so
        // the value 7 gives "messageStateChange:7:-".
        got.push_back(key + ":" + std::to_string(std::get<int32_t>(p1)) + ":" +
                      (std::holds_alternative<std::monostate>(p2) ? "-" : "x"));
      },
      Kova_MessageMessageKey::messageStateChange);
  bus.DispenseMessage(Kova_MessageMessageKey::messageStateChange, int32_t{7});
  // Nothing is registered under this key, so the message must not reach the callback of the other
  // one.
  bus.DispenseMessage(Kova_MessageMessageKey::messageCalibrationResult, int32_t{8});
  EXPECT_EQ(got, std::vector<std::string>{"messageStateChange:7:-"});

  bus.UnRegisterMessage(&token, "a", Kova_MessageMessageKey::messageStateChange);
  // Removing the last callback leaves an empty list under its key, and the dispatch that follows
  // must call nobody.
  EXPECT_EQ(bus.dicMessage.count("messageStateChange"), 1u);
  bus.DispenseMessage(Kova_MessageMessageKey::messageStateChange, int32_t{9});
  EXPECT_EQ(got.size(), 1u);
  // The bus is shared and outlives this test, so it is left without the emptied key.
  Kova_Message::ResetForTests();
}

}  // namespace

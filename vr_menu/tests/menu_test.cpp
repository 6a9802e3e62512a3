// Menu and help state machines, their buttons, the close hint, the close button and the
// sprite animation, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "vr_menu/buttons/hand_interactive_item.h"
#include "vr_menu/buttons/physical_hand_button.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_interactive_item.h"
#include "vr_menu/menus/close_button_visible.h"
#include "vr_menu/menus/close_state.h"
#include "vr_menu/menus/hand_menu_button.h"
#include "vr_menu/menus/help_state_button.h"
#include "vr_menu/menus/help_state_machine.h"
#include "vr_menu/menus/human_buttons.h"
#include "vr_menu/menus/menu_animator.h"
#include "vr_menu/menus/menu_state_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

using namespace KOVA::VRCalibration;
using KOVA::VRInteraction::SelectionRadial;
using KOVA::VRInteraction::VRInteractiveItem;

// World time advances by exactly this much per frame, so a wait in a test is a number of frames:
// Run(1.1f) steps 99 of them.
constexpr float kDt = 1.0f / 90.0f;

// A menu with five pages, two frame elements, a shared radial and a host-like flag holder.
class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session and the glove bindings are static state shared by the whole test program. Both
    // are reset before any object is built, because a glove flag or a completed calibration left
    // by an earlier test would change the results here.
    KOVA::KOVA_Manager_Thread::ResetForTests();
    KOVA::KOVA_BindInfoManager::ResetForTests();
    world.SetFixedFrameTime(kDt);
    root = &world.CreateObject("Menu");
    // The root stays inactive while it is assembled, so the state machine is not enabled before
    // its page and frame lists are filled. A test activates the root once its own wiring is done.
    root->SetActive(false);
    for (int i = 0; i < 5; ++i)
      pages.push_back(&world.CreateObject("Page" + std::to_string(i), &root->transform()));
    for (int i = 0; i < 2; ++i)
      elements.push_back(&world.CreateObject("Frame" + std::to_string(i), &root->transform()));
    menu = &root->AddComponent<MenuStateMachine>();
    // The position in this list ties a page to a state: index 0 is expected to show for Main and
    // index 2 for Calibration, so the order of creation matters.
    for (auto* p : pages) menu->m_StateItems.emplace_back(p);
    for (auto* e : elements) menu->m_BasicElements.emplace_back(e);

    // The radial has no parent, so hiding a page or the whole menu does not deactivate it. Buttons
    // from MakeButton share this one instance.
    auto& radialObject = world.CreateObject("Radial");
    auto& ring = world.CreateObject("Ring", &radialObject.transform());
    ringImage = &ring.AddComponent<engine::UIImage>();
    radial = &radialObject.AddComponent<SelectionRadial>();
    radial->m_Selection = ringImage;
  }
  // Runs before the fixture's members are destroyed, so the session is cleared while the world
  // still exists.
  void TearDown() override { KOVA::KOVA_Manager_Thread::ResetForTests(); }

  std::vector<bool> PagesShown() const {
    std::vector<bool> shown;
    for (auto* p : pages) shown.push_back(p->activeSelf());
    return shown;
  }
  // Both helpers need the two elements to agree. With one shown and one hidden each returns false,
  // which a plain negation of the other would miss.
  bool ElementsShown() const { return elements[0]->activeSelf() && elements[1]->activeSelf(); }
  bool ElementsHidden() const { return !elements[0]->activeSelf() && !elements[1]->activeSelf(); }

  // Works for a component with m_InteractiveItem and m_SelectionRadial. The object comes back
  // inactive, so the caller can set the target state and the menu before activating it.
  template <class Button>
  Button& MakeButton(const std::string& name) {
    auto& object = world.CreateObject(name);
    auto& item = object.AddComponent<VRInteractiveItem>();
    // Deactivated before the button is added, so the button cannot be enabled while its item and
    // radial are still null.
    object.SetActive(false);
    auto& button = object.AddComponent<Button>();
    button.m_InteractiveItem = &item;
    button.m_SelectionRadial = radial;
    return button;
  }

  // The added half rounds to the nearest frame: 4.9 s gives 441 frames, where plain truncation
  // could lose one to floating-point error.
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kDt + 0.5f)); }

  engine::World world;
  // The raw pointers from here on refer to objects made in the world above and own nothing.
  engine::GameObject* root = nullptr;
  std::vector<engine::GameObject*> pages;
  std::vector<engine::GameObject*> elements;
  MenuStateMachine* menu = nullptr;
  SelectionRadial* radial = nullptr;
  engine::UIImage* ringImage = nullptr;
};

TEST_F(MenuFixture, EnablingShowsMainAndHandMenuFlagFollowsCalibrationPage) {
  auto& hostObject = world.CreateObject("Host");
  // The host is never activated in this test; it only serves as the holder of the hand menu flag.
  hostObject.SetActive(false);
  auto& host = hostObject.AddComponent<KOVA::Kova_Thread_Behaviour>();
  // Set before the root is activated, so that the switch to Main caused by enabling can already
  // reach the host.
  menu->mThreadBehaviour = &host;
  root->SetActive(true);
  EXPECT_EQ(MenuStateMachine::GetInstanceMenuStateMachine(), menu);
  EXPECT_EQ(menu->State(), MenuState::Main);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(ElementsShown());
  EXPECT_TRUE(host.VisibleHandMenu());

  menu->SetState(MenuState::Calibration);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_FALSE(host.VisibleHandMenu());
  // Going on to a state other than Main shows that the flag comes back on leaving Calibration, not
  // just on returning to the start page.
  menu->SetState(MenuState::Rumbler);
  EXPECT_TRUE(host.VisibleHandMenu());
}

TEST_F(MenuFixture, StateEnterIsRaisedBeforePagesSwitch) {
  root->SetActive(true);
  std::vector<bool> mainShownAtEnter;
  // The listener is added after the menu was enabled, so the entry into Main is not recorded. It
  // samples the Main page at the moment of the event: one single true means that the event came
  // once and before the page was hidden.
  menu->OnStateEnter.Add(nullptr, "probe",
                         [&](MenuState) { mainShownAtEnter.push_back(pages[0]->activeSelf()); });
  menu->SetState(MenuState::Help);
  EXPECT_EQ(mainShownAtEnter, (std::vector<bool>{true}));
}

TEST_F(MenuFixture, ClosingHidesEverythingAndHintGivesWayToOpenButtonAfterFiveSeconds) {
  auto& hintObject = world.CreateObject("CloseHint");
  hintObject.SetActive(false);
  auto& hintSprite = hintObject.AddComponent<engine::SpriteRenderer>();
  auto& hint = hintObject.AddComponent<CloseState>();
  hint.m_MenuSM = menu;
  hint.m_SpriteRenderer = &hintSprite;
  auto& open = MakeButton<OpenButton>("Open");
  open.m_MenuSM = menu;
  hint.OpenButton = &open.gameObject();

  root->SetActive(true);
  // Activated after the menu, which is then already in Main, so the hint has to start with its
  // sprite off.
  hintObject.SetActive(true);
  EXPECT_FALSE(hintSprite.enabled());

  menu->SetState(MenuState::Exit);
  EXPECT_EQ(PagesShown(), (std::vector<bool>(5, false)));
  EXPECT_TRUE(ElementsHidden());
  EXPECT_TRUE(hintSprite.enabled());
  // The two waits stand on both sides of the five seconds: 441 frames are 4.9 s, and 18 more make
  // 5.1 s. The hint and the open button must swap in between.
  Run(4.9f);
  EXPECT_TRUE(hintSprite.enabled());
  EXPECT_FALSE(open.gameObject().activeSelf());
  Run(0.2f);
  EXPECT_FALSE(hintSprite.enabled());
  EXPECT_TRUE(open.gameObject().activeSelf());

  // Reopening through the open button (pointer press) hides the button again.
  open.Rayscreen();
  // A pointer press takes effect about a second later, so the wait is a little longer than that.
  Run(1.1f);
  EXPECT_EQ(menu->State(), MenuState::Main);
  EXPECT_TRUE(ElementsShown());
  // One more frame passes before the button is checked, so it need not vanish in the very frame in
  // which the menu opens.
  world.Frame();
  EXPECT_FALSE(open.gameObject().activeSelf());
}

// Both buttons listen to the same completion event of the shared radial, so each has to decide by
// its own gaze flag whether the event is meant for it.
TEST_F(MenuFixture, OnlyTheGazedButtonActsWhenTheSharedRadialCompletes) {
  root->SetActive(true);
  auto& help = MakeButton<MenuStateButton>("HelpButton");
  help.EnterState = MenuState::Help;
  help.m_MenuSM = menu;
  auto& calibration = MakeButton<MenuStateButton>("CalibrationButton");
  calibration.EnterState = MenuState::Calibration;
  calibration.m_MenuSM = menu;
  help.gameObject().SetActive(true);
  calibration.gameObject().SetActive(true);

  help.m_InteractiveItem->Over();  // gaze on the help button only
  // Raised directly instead of holding the gaze until the ring is full, so no frames need to pass.
  radial->OnSelectionComplete.Invoke();
  EXPECT_EQ(menu->State(), MenuState::Help);

  // Disabled buttons no longer listen.
  calibration.gameObject().SetActive(false);
  // The flag is forced on so that a missing gaze cannot be what keeps the button quiet. If it
  // still listened, the state would become Calibration.
  calibration.m_GazeOver = true;
  radial->OnSelectionComplete.Invoke();
  EXPECT_EQ(menu->State(), MenuState::Help);
}

TEST_F(MenuFixture, PointerPressSelectsAboutOneSecondLaterWithoutFillingTheRing) {
  root->SetActive(true);
  world.Frame();  // the radial's first run hides the ring
  auto& button = MakeButton<MenuStateButton>("ReconnectButton");
  button.EnterState = MenuState::ReConnect;
  button.m_MenuSM = menu;
  button.gameObject().SetActive(true);

  button.Rayscreen();
  EXPECT_TRUE(ringImage->gameObject().activeSelf());
  // The two waits bracket the delay: the menu must still be on Main at about 0.95 s and must have
  // switched by about 1.05 s.
  Run(0.95f);
  EXPECT_EQ(menu->State(), MenuState::Main);
  // The ring is visible but stays empty, which tells a pointer press apart from a gaze selection
  // that fills it.
  EXPECT_FLOAT_EQ(ringImage->fillAmount(), 0.0f);
  Run(0.1f);
  EXPECT_EQ(menu->State(), MenuState::ReConnect);
  // A finished press must clear its gaze flag and hide the ring. With the flag left on, the next
  // completion of the shared radial would trigger this button again.
  EXPECT_FALSE(button.m_GazeOver);
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
}

TEST_F(MenuFixture, PointerPressOnAPageButtonSwitchesAwayFromItsOwnPageAndWorksAgainLater) {
  root->SetActive(true);
  world.Frame();
  auto& button = MakeButton<MenuStateButton>("HelpButton");
  // As a child of the Main page the button becomes inactive through its own action, so the press
  // has to finish its tidying up although its object has just been switched off.
  button.transform().SetParent(&pages[0]->transform());
  button.EnterState = MenuState::Help;
  button.m_MenuSM = menu;
  button.gameObject().SetActive(true);
  button.Rayscreen();
  Run(1.1f);
  // The press switched the page away, and with it the button that ran it.
  EXPECT_EQ(menu->State(), MenuState::Help);
  EXPECT_FALSE(button.gameObject().activeInHierarchy());
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
  // After a pause the return to Main brings the button back through its parent. The second press
  // only succeeds if nothing from the interrupted first one is left to block it.
  Run(1.0f);
  menu->SetState(MenuState::Main);
  button.Rayscreen();
  Run(1.1f);
  EXPECT_EQ(menu->State(), MenuState::Help);
}

TEST_F(MenuFixture, HelpMachineFollowsMenuWithoutSwitchingPages) {
  auto& helpRoot = world.CreateObject("HelpPages", &pages[1]->transform());
  // Kept inactive until the menu is in Help, so the help machine is first enabled with its pages
  // and its menu already assigned.
  helpRoot.SetActive(false);
  auto& page0 = world.CreateObject("Help0", &helpRoot.transform());
  auto& page1 = world.CreateObject("Help1", &helpRoot.transform());
  auto& help = helpRoot.AddComponent<HelpStateMachine>();
  help.m_MenuSM = menu;
  help.m_StateItems = {&page0, &page1};
  root->SetActive(true);
  menu->SetState(MenuState::Help);
  helpRoot.SetActive(true);
  EXPECT_EQ(help.State(), HelpState::Page_0);
  EXPECT_TRUE(page0.activeSelf());
  EXPECT_FALSE(page1.activeSelf());

  auto& next = MakeButton<HelpStateButton>("Next");
  next.EnterState = HelpState::Page_1;
  next.m_HelpSM = &help;
  next.gameObject().SetActive(true);
  next.m_InteractiveItem->Over();
  radial->OnSelectionComplete.Invoke();
  EXPECT_EQ(help.State(), HelpState::Page_1);
  EXPECT_FALSE(page0.activeSelf());
  EXPECT_TRUE(page1.activeSelf());

  // The help machine hears of the menu's change and goes to Exit by itself. Its pages keep their
  // own active flags, so activeSelf still reports the second one as on.
  menu->SetState(MenuState::Main);
  EXPECT_EQ(help.State(), HelpState::Exit);
  EXPECT_TRUE(page1.activeSelf());  // recorded only
}

TEST_F(MenuFixture, HandMenuButtonOpensOnlyWithBothGlovesAvailableAndBound) {
  root->SetActive(true);
  auto& button = MakeButton<HandMenuButton>("HandMenu");
  button.m_MenuSM = menu;
  button.gameObject().SetActive(true);
  // A reference to the status held by the session, so the values written in the loop below are the
  // ones the button finds.
  auto& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();

  button.HandleOver();
  button.ClickButton();  // open -> closed
  EXPECT_EQ(menu->State(), MenuState::Exit);

  struct Case {
    bool left, right, leftBound, rightBound;
    MenuState expected;
  };
  // Each of the first four rows withdraws exactly one of the four conditions and the last grants
  // them all, so a failing row points to the condition that is not respected.
  const Case cases[] = {
      {false, true, true, true, MenuState::Exit}, {true, false, true, true, MenuState::Exit},
      {true, true, false, true, MenuState::Exit}, {true, true, true, false, MenuState::Exit},
      {true, true, true, true, MenuState::Main},
  };
  for (const Case& c : cases) {
    // Each row starts from a closed menu, because a click on an open one closes it and would hide
    // whether the conditions were checked.
    menu->SetState(MenuState::Exit);
    status.SetIsLeftGloveAvailable(c.left);
    status.SetIsRightGloveAvailable(c.right);
    // An ID of -1 means that no glove is bound to that hand; 0 and 1 are bound gloves.
    KOVA::KOVA_BindInfoManager::SetLeftID(c.leftBound ? 0 : -1);
    KOVA::KOVA_BindInfoManager::SetRightID(c.rightBound ? 1 : -1);
    button.HandleOver();
    button.ClickButton();
    // The flags are printed without separators in the order of the struct: 1011 is the row with
    // the right glove unavailable.
    EXPECT_EQ(menu->State(), c.expected) << c.left << c.right << c.leftBound << c.rightBound;
  }
}

TEST_F(MenuFixture, CloseButtonAppearsWithTheFirstCompletedCalibrationAndStays) {
  auto& closeButton = world.CreateObject("CloseButton");
  // The watcher sits on an object of its own, so it keeps being updated while the button it
  // controls is inactive.
  auto& watcher = world.CreateObject("CloseButtonVisible").AddComponent<CloseButtonVisible>();
  watcher._CloseButton = &closeButton;
  world.Frame();
  EXPECT_FALSE(closeButton.activeSelf());
  world.Frame();
  EXPECT_FALSE(closeButton.activeSelf());

  // Sets the flag on the session directly, with no calibration run. The watcher has to pick it up
  // within the next frame.
  KOVA::KOVA_Manager_Thread::Instance().IsCalibrationComplete = true;
  world.Frame();
  EXPECT_TRUE(closeButton.activeSelf());
  root->SetActive(true);
  menu->SetState(MenuState::Exit);
  closeButton.SetActive(false);  // something else hides it: it comes back
  world.Frame();
  EXPECT_TRUE(closeButton.activeSelf());
}

TEST_F(MenuFixture, AnimatorPlaysOnceAndStopsOnTheLastSprite) {
  auto& object = world.CreateObject("Animated");
  object.SetActive(false);
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  auto& animator = object.AddComponent<MenuAnimator>();
  animator.m_SpriteRenderer = &renderer;
  // The name carries the index, so the current sprite's name tells how far the animation has got.
  for (int i = 0; i < 10; ++i) animator.m_AnimSprites.push_back({"frame" + std::to_string(i)});
  object.SetActive(true);
  EXPECT_EQ(renderer.sprite.name, "frame0");
  // The checks at about 0.25 s and 0.35 s enclose the end of the animation without depending on
  // the exact time per sprite.
  Run(0.25f);
  EXPECT_NE(renderer.sprite.name, "frame9");
  Run(0.1f);
  EXPECT_EQ(renderer.sprite.name, "frame9");
  EXPECT_FALSE(animator.m_Playing);
  // A further second makes sure that playback does not start over by itself.
  Run(1.0f);
  EXPECT_EQ(renderer.sprite.name, "frame9");

  // Enabling again restarts from the first sprite.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(renderer.sprite.name, "frame0");
}

TEST_F(MenuFixture, PhysicalHandButtonActsOncePerTouchAndWaitsForItsCoolDown) {
  root->SetActive(true);
  auto& buttonObject = world.CreateObject("PhysicalHandButton");
  buttonObject.transform().SetPosition({0, 1, 0});
  buttonObject.SetActive(false);
  auto& box = buttonObject.AddComponent<engine::BoxCollider>();
  // The box reaches 2 cm from its centre and the fingertip has a radius of 1 cm. The outside
  // position is half a metre higher, so the two either overlap fully or are far apart.
  box.SetSize(glm::vec3(0.04f));
  box.SetIsTrigger(true);
  auto& sprite = buttonObject.AddComponent<engine::SpriteRenderer>();
  auto& looks = buttonObject.AddComponent<HumanButtons>();
  looks.renderHelp = &sprite;
  // The names follow the state after a successful touch: the second sprite once the menu has been
  // closed, the first once it has been opened.
  looks.RumblerMenuSprite1 = {"hidden"};
  looks.RumblerMenuSprite2 = {"shown"};
  auto& button = buttonObject.AddComponent<PhysicalHandButton>();
  button.m_MenuSM = menu;
  button.buttonSprite = &looks;
  buttonObject.SetActive(true);

  // A fingertip: a small kinematic sphere that marks itself as part of the hand.
  auto& tip = world.CreateObject("Fingertip");
  tip.AddComponent<engine::SphereCollider>().SetRadius(0.01f);
  tip.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  tip.AddComponent<KOVA::VRCalibration::HandInteractiveItem>();
  const glm::vec3 inside{0, 1, 0}, outside{0, 1.5f, 0};
  // Jumps to the position and stays there. Even the shortest stay used here, 0.1 s, is nine
  // frames, which gives the physics time to report the entry or exit.
  auto touchFor = [&](glm::vec3 where, float seconds) {
    tip.transform().SetPosition(where);
    Run(seconds);
  };
  auto& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();
  status.SetIsLeftGloveAvailable(true);
  status.SetIsRightGloveAvailable(true);

  // Starting outside makes the next move a real entry into the trigger.
  touchFor(outside, 0.1f);
  touchFor(inside, 0.1f);
  EXPECT_EQ(menu->State(), MenuState::Exit);
  EXPECT_EQ(sprite.sprite.name, "shown");
  touchFor(inside, 1.5f);  // resting inside acts once
  EXPECT_EQ(menu->State(), MenuState::Exit);

  // About 1.7 s lie between the first press and the next entry, so the cool-down is over by then.
  touchFor(outside, 0.1f);
  touchFor(inside, 0.1f);  // a new touch after the cool-down opens the menu (binding not needed)
  EXPECT_EQ(menu->State(), MenuState::Main);
  EXPECT_EQ(sprite.sprite.name, "hidden");
  // This entry comes only about 0.2 s after the press that opened the menu.
  touchFor(outside, 0.1f);
  touchFor(inside, 0.1f);  // within a second of the last press: ignored
  EXPECT_EQ(menu->State(), MenuState::Main);

  // Something that is not a hand collider does nothing.
  tip.transform().SetPosition(outside);
  // Waits out the cool-down, so that it cannot be the reason why the ball has no effect. The ball
  // differs from the fingertip only in lacking the HandInteractiveItem.
  Run(1.2f);
  auto& other = world.CreateObject("Ball");
  other.AddComponent<engine::SphereCollider>().SetRadius(0.01f);
  other.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  other.transform().SetPosition(inside);
  Run(0.2f);
  EXPECT_EQ(menu->State(), MenuState::Main);

  // With a glove unavailable the touch closes but does not reopen the menu.
  other.transform().SetPosition(outside);
  touchFor(inside, 0.1f);
  EXPECT_EQ(menu->State(), MenuState::Exit);
  status.SetIsRightGloveAvailable(false);
  // The time outside covers the cool-down as well, which leaves the unavailable glove as the only
  // reason for the menu to stay closed.
  touchFor(outside, 1.2f);
  touchFor(inside, 0.1f);
  EXPECT_EQ(menu->State(), MenuState::Exit);
  // The look is the one of an opened menu although the state is still Exit, so the sprite must not
  // be read as the menu's state.
  EXPECT_EQ(sprite.sprite.name, "hidden");
}

}  // namespace

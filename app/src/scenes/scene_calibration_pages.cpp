/*
 * Builds the menu's calibration, reconnect and vibration test pages from code. Each page builder
 * switches its page off, adds objects and components, links them by reference and then restores
 * the page's earlier state, so that components wake with their references in place. The context
 * supplies the shared menu machine, status panel and gaze ring, and its optional scene collects
 * objects and buttons by name. On the calibration page, one state machine and one countdown are
 * shared by the three pose panels, while the vibration page routes touches through its panel
 * script.
 */
#include "app/scenes/scene_calibration_pages.h"

#include <string>

#include "app/scenes/calibration_scene.h"
#include "app/scenes/scene_builders.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "vr_menu/buttons/rumbler_button.h"
#include "vr_menu/buttons/rumbler_v_button.h"
#include "vr_menu/buttons/vibrate_button.h"
#include "vr_menu/buttons/vibrate_panel_script.h"
#include "vr_menu/calibration/calibration_button.h"
#include "vr_menu/calibration/calibration_instance.h"
#include "vr_menu/calibration/calibration_save_status.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/calibration/save_again_button.h"
#include "vr_menu/calibration/start_button.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/menus/menu_state_button.h"
#include "vr_menu/menus/menu_state_machine.h"
#include "vr_menu/menus/reconnect_machine.h"

namespace kova_app {

using namespace KOVA::VRCalibration;
using KOVA::KOVA_Pose;

namespace {

// Entries are keyed by the object's own name, so a second object of the same name would replace
// the first in the map. Without a scene in the context nothing is recorded, and the page is built
// all the same.
void RegisterObject(const MenuPageContext& context, engine::GameObject& object) {
  if (context.scene) context.scene->objects[object.name()] = &object;
}
void RegisterButton(const MenuPageContext& context, KOVA::VRInteraction::VRButton& button) {
  if (context.scene) context.scene->buttons[button.gameObject().name()] = &button;
}

// A gaze button (inactive) showing its own name as image.
template <class B>
B& MakeLabelledButton(engine::World& world, engine::Transform& parent, const std::string& name,
                      glm::vec3 position, const MenuPageContext& context) {
  // The button comes back inactive, which gives the caller time to fill in its references. Each
  // caller has to switch it on itself afterwards.
  B& button = MakeGazeButton<B>(world, &parent, name, position, context.radial);
  button.gameObject().template AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{name};
  return button;
}

// A gaze button (inactive) back to the main page.
MenuStateButton& MakeMainPageButton(engine::World& world, engine::Transform& parent,
                                    const std::string& name, glm::vec3 position,
                                    const MenuPageContext& context) {
  auto& home = MakeLabelledButton<MenuStateButton>(world, parent, name, position, context);
  home.EnterState = MenuState::Main;
  home.m_MenuSM = context.menu;
  return home;
}

// A gaze button back to the main page, made usable or unusable by the panel's countdown.
SwitchCalibrationButtonState& MakeHomeButton(engine::World& world, engine::Transform& panel,
                                             const std::string& name, CountDownUI& countDown,
                                             const MenuPageContext& context) {
  auto& home = MakeMainPageButton(world, panel, name, {-0.3f, -0.22f, 0.0f}, context);
  // This component sits on the button's own object and needs the button, the countdown and both
  // sprites before that object is switched on below.
  auto& usable = home.gameObject().AddComponent<SwitchCalibrationButtonState>();
  usable.m_Button = &home;
  usable.m_CountDown = &countDown;
  usable.m_Styles = {engine::Sprite{"HomeButton"}, engine::Sprite{"HomeButtonDisabled"}};
  home.gameObject().SetActive(true);
  RegisterButton(context, home);
  return usable;
}

// The finish panel's word on the calibration file: "FinishSaved", or "FinishSaveFailed" with
// the gaze button "FinishSaveAgainButton".
void BuildSaveStatus(engine::World& world, engine::GameObject& panel,
                     const MenuPageContext& context) {
  // The panel is still inactive when this is called, so the status component can be added first
  // and given its two elements further down.
  auto& status = panel.AddComponent<CalibrationSaveStatus>();
  engine::GameObject& saved = MakeNode(world, &panel.transform(), "FinishSaved", {0, 0.0f, 0});
  saved.AddComponent<engine::UIText>().text = "Calibration saved.";
  engine::GameObject& failed =
      MakeNode(world, &panel.transform(), "FinishSaveFailed", {0, 0.0f, 0});
  failed.AddComponent<engine::UIText>().text =
      "The calibration could not be saved. Look at \"Save again\" to try once more.";
  auto& again = MakeLabelledButton<SaveAgainButton>(
      world, failed.transform(), "FinishSaveAgainButton", {0.0f, -0.045f, 0.0f}, context);
  // The button is active in itself but sits under "FinishSaveFailed", which is switched off below.
  // Showing that parent later brings the button up with it, with no separate call.
  again.gameObject().SetActive(true);
  RegisterButton(context, again);
  status.m_SavedElement = &saved;
  status.m_FailedElement = &failed;
  // Neither shows until the session has saved (or failed to).
  saved.SetActive(false);
  failed.SetActive(false);
  RegisterObject(context, saved);
  RegisterObject(context, failed);
}

}  // namespace

CalibrationStateMachine& BuildCalibrationPage(engine::World& world, engine::GameObject& page,
                                              const MenuPageContext& context) {
  // Remembered so that the page ends as the caller had it. Building on an active page would wake
  // components as they are added, before their references are set.
  const bool wasActive = page.activeSelf();
  page.SetActive(false);
  auto& machine = page.AddComponent<CalibrationStateMachine>();
  machine.m_MenuSM = context.menu;
  machine.m_KOVAGloveState = context.statusPanel;

  // One countdown for every pose panel: when a pose completes, the next panel listens to the
  // countdown the completing one restarts.
  engine::GameObject& countObject =
      MakeNode(world, &page.transform(), "CalibrationCountDown", {0.0f, 0.08f, -0.01f});
  countObject.transform().SetLocalScale({0.12f, 0.12f, 1.0f});  // the digit's sprite, 12 cm
  auto& countDown = countObject.AddComponent<CountDownUI>();
  countDown.m_SpriteRenderer = &countObject.AddComponent<engine::SpriteRenderer>();
  countDown.m_Sprites = {engine::Sprite{"CountDown1"}, engine::Sprite{"CountDown2"},
                         engine::Sprite{"CountDown3"}};
  RegisterObject(context, countObject);

  // The arrays below run in parallel with this one: index 2, for example, is "BPosePanel", "BPose"
  // and KOVA_Pose::BPose. They have four entries against five panels, which is enough because they
  // are read only for indexes 1 to 3.
  const char* panelNames[5] = {"WarningPanel", "VPosePanel", "BPosePanel", "PPosePanel",
                               "FinishPanel"};
  const char* poseNames[4] = {"", "VPose", "BPose", "PPose"};
  const KOVA_Pose poses[4] = {KOVA_Pose::Unknown, KOVA_Pose::VPose, KOVA_Pose::BPose,
                              KOVA_Pose::PPose};
  StartButton* startButtons[4] = {};
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& panel = MakeNode(world, &page.transform(), panelNames[i]);
    panel.SetActive(false);
    // Panels enter the list in loop order: the warning at 0, the poses V, B and P at 1 to 3, and
    // the finish panel at 4. Reordering the names changes these positions too.
    machine.m_StateItems.emplace_back(&panel);
    RegisterObject(context, panel);
    // Cuts off the five letters of "Panel". "VPosePanel" has 10 characters, so the first 5 are
    // kept and the image is called "VPoseImage". A panel name with another ending would be cut in
    // the wrong place.
    const std::string image =
        std::string(panelNames[i]).substr(0, std::string(panelNames[i]).size() - 5);
    MakePanel(world, &panel.transform(), image + "Image", {0.0f, 0.1f, 0.005f}, {0.5f, 0.3f, 1.0f},
              image + "Image");

    // Only the pose panels get a progress bar and a start button. Their home button is also tied
    // to the countdown, unlike the plain home buttons of the warning and finish panels.
    if (i >= 1 && i <= 3) {
      const std::string pose = poseNames[i];
      SwitchCalibrationButtonState& home =
          MakeHomeButton(world, panel.transform(), pose + "HomeButton", countDown, context);

      // The bar starts with a width of 0 and so shows nothing. The calibration instance below
      // receives it as its progress object.
      engine::GameObject& bar = MakePanel(world, &panel.transform(), pose + "Progress",
                                          {0.0f, -0.08f, 0.0f}, {0.0f, 0.02f, 1.0f}, "ProgressBar");
      RegisterObject(context, bar);

      auto& start = MakeLabelledButton<StartButton>(world, panel.transform(), pose + "StartButton",
                                                    {0.0f, -0.16f, 0.0f}, context);
      // The instance shares the start button's object, so the two are switched on together. Both
      // get the same countdown and state machine, which keeps the button and the pose it starts in
      // step.
      auto& instance = start.gameObject().AddComponent<CalibrationInstance>();
      instance.m_Pose = poses[i];
      instance.m_CountDownUI = &countDown;
      instance.m_Progress = &bar;
      instance.m_CalibrationSM = &machine;
      start.m_CountDownUI = &countDown;
      start.m_CalibrationSM = &machine;
      // The start button also holds the home button's switch, so the home button has to be built
      // before it.
      start._HomeButton = &home;
      start.mMenuStateMachine = context.menu;
      start.mCalibrationStateMachine = &machine;
      start.gameObject().SetActive(true);
      RegisterButton(context, start);
      startButtons[i] = &start;
    } else {
      // Here i is 0 or 4, so this one flag picks every name: "WarningContinueButton" for 0,
      // "FinishAgainButton" for 4.
      const bool warning = i == 0;
      auto& again = MakeLabelledButton<CalibrationButton>(
          world, panel.transform(), warning ? "WarningContinueButton" : "FinishAgainButton",
          {0.2f, -0.16f, 0.0f}, context);
      // Continuing from the warning and repeating after the finish both enter at the first pose,
      // so a repeat goes past the warning panel.
      again.m_EnterState = CalibrationState::VPose;
      again.m_CalibrationSM = &machine;
      again.gameObject().SetActive(true);
      RegisterButton(context, again);

      auto& home = MakeMainPageButton(world, panel.transform(),
                                      warning ? "WarningHomeButton" : "FinishHomeButton",
                                      {-0.2f, -0.16f, 0.0f}, context);
      home.gameObject().SetActive(true);
      RegisterButton(context, home);
      if (!warning) BuildSaveStatus(world, panel, context);
    }
  }
  // Entry 0 of the array stays null because the warning panel has no start button, so the poses
  // are taken from 1 to 3.
  machine.vPosStartButton = startButtons[1];
  machine.bPosStartButton = startButtons[2];
  machine.pPosStartButton = startButtons[3];

  // Has to stay after the last reference is set, since an active page wakes its components here. A
  // page that came in inactive stays that way.
  page.SetActive(wasActive);
  if (context.scene) context.scene->calibration = &machine;
  return machine;
}

ReconnectMachine& BuildReconnectPage(engine::World& world, engine::GameObject& page,
                                     const MenuPageContext& context) {
  const bool wasActive = page.activeSelf();
  page.SetActive(false);
  MakePanel(world, &page.transform(), "ReconnectImage", {0.0f, 0.1f, 0.005f}, {0.5f, 0.3f, 1.0f},
            "ReconnectImage");
  engine::GameObject& countObject =
      MakeNode(world, &page.transform(), "ReconnectCountDown", {0.0f, 0.0f, -0.01f});
  auto& renderer = countObject.AddComponent<engine::SpriteRenderer>();
  // The width starts at 0, so the bar is empty until its x scale grows. The reconnect machine gets
  // the object below.
  engine::GameObject& bar = MakePanel(world, &page.transform(), "ReconnectLoadingBar",
                                      {0.0f, -0.12f, 0.0f}, {0.0f, 1.0f, 1.0f}, "LoadingBar");

  auto& reconnect = page.AddComponent<ReconnectMachine>();
  reconnect.CountDownSpriteRender = &renderer;
  // The sprite at index n is "Reconnect" followed by n, from 0 to kSteps - 1. Taking the count
  // from the machine keeps the list as long as its number of steps.
  for (int step = 0; step < ReconnectMachine::kSteps; ++step) {
    reconnect.CountDownSpites.push_back(engine::Sprite{"Reconnect" + std::to_string(step)});
  }
  reconnect.LoadingBar = &bar;
  reconnect.m_MenuSM = context.menu;
  RegisterObject(context, countObject);
  RegisterObject(context, bar);
  page.SetActive(wasActive);
  return reconnect;
}

namespace {

// A touch volume in front of the page, with a frame image.
engine::GameObject& MakeTouchVolume(engine::World& world, engine::Transform& page,
                                    const std::string& name, glm::vec3 position) {
  engine::GameObject& object = MakeNode(world, &page, name, position);
  object.SetActive(false);
  // The box is a trigger, so a hand can pass into it instead of being stopped. It is 6 cm deep,
  // and callers put it 5 cm in front of the page, so a box centred on its object ends 2 cm short
  // of the page.
  AddBox(object, {0.08f, 0.08f, 0.06f}, true);
  return object;
}

}  // namespace

VibratePanelScript& BuildVibrationTestPage(engine::World& world, engine::GameObject& page,
                                           const MenuPageContext& context) {
  const bool wasActive = page.activeSelf();
  page.SetActive(false);
  MakePanel(world, &page.transform(), "VibrationImage", {0.0f, 0.15f, 0.005f}, {0.5f, 0.2f, 1.0f},
            "VibrationImage");
  auto& panel = page.AddComponent<VibratePanelScript>();
  panel.mstate = context.statusPanel;
  // These four sprites have to be set before the selector loop, which copies them into the
  // selectors.
  panel.RumblerSprite1_1 = {"Rumbler1Off"};
  panel.RumblerSprite1_2 = {"Rumbler1On"};
  panel.RumblerSprite2_1 = {"Rumbler2Off"};
  panel.RumblerSprite2_2 = {"Rumbler2On"};
  // The click callbacks keep this handle and test it at each call, so a click that comes after the
  // panel has gone does nothing.
  engine::Ref<VibratePanelScript> panelRef = &panel;

  // Vibrator selectors.
  for (int index = 1; index <= 2; ++index) {
    engine::GameObject& object =
        MakeTouchVolume(world, page.transform(), "Rumbler" + std::to_string(index) + "Button",
                        {index == 1 ? -0.15f : 0.15f, 0.02f, -0.05f});
    auto& image = object.AddComponent<engine::UIImage>();
    auto& selector = object.AddComponent<RumblerVButton>();
    selector.imageRumbler1 = &image;
    // The selector's fields have the same names whichever vibrator it serves: for index 2,
    // RumblerSprite1_1 receives "Rumbler2Off" and RumblerSprite1_2 receives "Rumbler2On".
    selector.RumblerSprite1_1 = index == 1 ? panel.RumblerSprite1_1 : panel.RumblerSprite2_1;
    selector.RumblerSprite1_2 = index == 1 ? panel.RumblerSprite1_2 : panel.RumblerSprite2_2;
    selector.RumblerIndex = index;
    selector.mVibratePanelScript = &panel;
    (index == 1 ? panel.imageRumbler1 : panel.imageRumbler2) = &image;
    // The index is captured by value. A reference would point at a loop variable that no longer
    // exists when the button is touched.
    selector.onClick().Add(&selector, "VibratePanelScript.ClickRumbler", [panelRef, index] {
      if (auto* p = panelRef.get()) index == 1 ? p->ClickRumbler1() : p->ClickRumbler2();
    });
    object.SetActive(true);
    RegisterObject(context, object);
  }

  // Strong and weak: a touch fires the vibration, a second touch in its pressed period the
  // shorter follow-up.
  for (bool strong : {true, false}) {
    const std::string name = strong ? "Strong" : "Weak";
    engine::GameObject& object = MakeTouchVolume(world, page.transform(), name + "Button",
                                                 {strong ? -0.15f : 0.15f, -0.12f, -0.05f});
    auto& frame = object.AddComponent<engine::UIImage>();
    // The icon has an object of its own because two components each take an image: VibrateButton
    // gets the icon, RumblerButton the frame around it.
    engine::GameObject& icon = MakeNode(world, &object.transform(), name + "Icon");
    auto& iconImage = icon.AddComponent<engine::UIImage>();

    auto& vibrate = object.AddComponent<VibrateButton>();
    vibrate.isStrong = strong;
    vibrate.imageButton = &iconImage;
    vibrate.imageCommon = {name + "Normal"};
    vibrate.clickCommon = {name + "Pressed"};
    vibrate.vibratepanel = &panel;
    vibrate.panelScript = &panel;
    (strong ? panel.mStrongButton : panel.mWeakButton) = &vibrate;

    auto& touch = object.AddComponent<RumblerButton>();
    touch.mImage = &frame;
    touch.ClickSprite = {"TouchButtonPressed"};
    touch.NoClickSprite = {"TouchButtonNormal"};
    touch.isStrong = strong;
    touch.mVibratePanelScript = &panel;
    engine::Ref<VibrateButton> vibrateRef = &vibrate;
    // One callback serves both events below, so a first touch and a follow-up touch end in the
    // same ClickButton call, which is not told which event fired.
    auto click = [vibrateRef] {
      if (auto* v = vibrateRef.get()) v->ClickButton();
    };
    touch.onClick().Add(&touch, "VibrateButton.ClickButton", click);
    touch.onOnAppendlick().Add(&touch, "VibrateButton.ClickButton", click);
    object.SetActive(true);
    RegisterObject(context, object);
  }

  // This is a gaze button, unlike the touch volumes above, and has no countdown to disable it.
  auto& home = MakeMainPageButton(world, page.transform(), "VibrationHomeButton",
                                  {0.0f, -0.25f, 0.0f}, context);
  home.gameObject().SetActive(true);
  RegisterButton(context, home);

  page.SetActive(wasActive);
  return panel;
}

}  // namespace kova_app

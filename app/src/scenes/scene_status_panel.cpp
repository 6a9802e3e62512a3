/*
 * Builds the status panel, with a row of indicators for each module and battery and magnetic icons
 * for each hand, and the group of finger switches. Small helpers make one indicator or icon each
 * and return the component, which the panel then keeps by reference. Objects whose components need
 * references are switched off while these are set and switched on at the end. The scene argument
 * is optional: with it, the objects are also entered in scene->objects under their names, without
 * it they are built just the same.
 */
#include "app/scenes/scene_status_panel.h"

#include <string>

#include "app/scenes/calibration_scene.h"
#include "app/scenes/scene_builders.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "vr_menu/buttons/button_base.h"
#include "vr_menu/buttons/kova_change_finger_state.h"
#include "vr_menu/calibration/finger_state_script.h"
#include "vr_menu/indicators/battery_info.h"
#include "vr_menu/indicators/element_indicator.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/indicators/magnetic_info.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

using namespace KOVA::VRCalibration;

namespace {

// Enters the object under its own name. Names therefore have to be unique in the scene, as a later
// object with the same name replaces the earlier handle. A null scene means that nothing is
// recorded.
void Register(CalibrationScene* scene, engine::GameObject& object) {
  if (scene) scene->objects[object.name()] = &object;
}

// An indicator of type T named `name` with `count` element images laid out in a row.
template <class T>
T& MakeIndicator(engine::World& world, engine::Transform& parent, const std::string& name,
                 glm::vec3 position, int count, const std::string& image, CalibrationScene* scene) {
  // Elements are 0.004 wide and set 0.004 apart, so they join without a gap: k = 0 sits at x = 0
  // and k = 3 at x = 0.012. The row grows to one side from the indicator's position and is not
  // centred on it.
  engine::GameObject& object = MakeNode(world, &parent, name, position);
  auto& indicator = object.AddComponent<T>();
  for (int k = 0; k < count; ++k) {
    engine::GameObject& element =
        MakePanel(world, &object.transform(), name + "_" + std::to_string(k),
                  {0.004f * static_cast<float>(k), 0.0f, 0.0f}, {0.004f, 0.012f, 1.0f},
                  image + "_" + std::to_string(k));
    // Each element starts hidden. Points keeps them in the order of k, so an index in Points is
    // also the place in the row and the number at the end of the image name.
    element.SetActive(false);
    indicator.Points.emplace_back(&element);
  }
  Register(scene, object);
  return indicator;
}

// The side decides both the object name and m_Type. The icon holds one sprite for each battery
// level and a pointer to the renderer on its own object; no sprite is put on the renderer here.
BatteryInfo& MakeBatteryIcon(engine::World& world, engine::Transform& parent, KOVA::Hand side,
                             glm::vec3 position, CalibrationScene* scene) {
  const std::string name = side == KOVA::Hand::LEFT ? "LeftBatteryIcon" : "RightBatteryIcon";
  engine::GameObject& object = MakeNode(world, &parent, name, position);
  object.transform().SetLocalScale({0.025f, 0.025f, 1.0f});  // the icon's sprite
  auto& icon = object.AddComponent<BatteryInfo>();
  icon.m_Type = side;
  icon.m_SpritRenderer = &object.AddComponent<engine::SpriteRenderer>();
  icon.m_Full = {"BatteryFull"};
  icon.m_Good = {"BatteryGood"};
  icon.m_Normal = {"BatteryNormal"};
  icon.m_Low = {"BatteryLow"};
  icon.m_None = {"BatteryNone"};
  Register(scene, object);
  return icon;
}

// Works like MakeBatteryIcon, with sprites for the magnetic states. Its object name differs from
// the battery icon's, so both can be registered for one hand.
MagneticInfo& MakeMagneticIcon(engine::World& world, engine::Transform& parent, KOVA::Hand side,
                               glm::vec3 position, CalibrationScene* scene) {
  const std::string name = side == KOVA::Hand::LEFT ? "LeftMagneticIcon" : "RightMagneticIcon";
  engine::GameObject& object = MakeNode(world, &parent, name, position);
  object.transform().SetLocalScale({0.025f, 0.025f, 1.0f});  // the icon's sprite
  auto& icon = object.AddComponent<MagneticInfo>();
  icon.m_Type = side;
  icon.m_SpritRenderer = &object.AddComponent<engine::SpriteRenderer>();
  icon.m_Good = {"MagneticGood"};
  icon.m_Fair = {"MagneticFair"};
  icon.m_Bad = {"MagneticBad"};
  icon.m_None = {"MagneticNone"};
  Register(scene, object);
  return icon;
}

}  // namespace

KOVAGloveState& BuildStatusPanel(engine::World& world, MenuStateMachine& menu,
                                 glm::vec3 localPosition, CalibrationScene* scene) {
  engine::Transform& menuRoot = menu.transform();
  engine::GameObject& background =
      MakePanel(world, &menuRoot, "StatusBackground", localPosition + glm::vec3(0.0f, 0.0f, 0.01f),
                {0.3f, 0.6f, 1.0f}, "StatusBackground");
  engine::GameObject& object = MakeNode(world, &menuRoot, "StatusPanel", localPosition);
  // Off while the lists below are filled, so that the panel does not go active with some of its
  // rows missing.
  object.SetActive(false);
  auto& panel = object.AddComponent<KOVAGloveState>();
  panel.mBg = &background;

  // One row per module: right glove 0..5, left glove 6..11, vibrators 1 and 2.
  for (int i = 0; i < KOVAGloveState::kShownModules; ++i) {
    // Rows go down in steps of 0.04: module 0 is at y = 0.26, module 6, the first of the left
    // glove, at 0.26 - 0.24 = 0.02.
    const std::string module = "Module" + std::to_string(i);
    const float y = 0.26f - 0.04f * static_cast<float>(i);
    engine::GameObject& row = MakeNode(world, &object.transform(), module, {0.0f, y, 0.0f});
    // Modules past the glove ones have no magnetic indicator, so magnetics is shorter than the
    // other lists. Its index still equals the module number because the glove modules come first.
    if (i < KOVAGloveState::kGloveModules) {
      panel.magnetics.emplace_back(&MakeIndicator<KOVA_Magnetic>(
          world, row.transform(), module + "Magnetic", {-0.12f, 0.0f, 0.0f}, kMagneticElements,
          "Magnetic", scene));
    }
    // Signal, battery and point indicators are added once for each row, so entry i in these lists
    // belongs to module i. Skipping one for some row would shift all the entries after it.
    panel.signal.emplace_back(&MakeIndicator<KOVASignal>(world, row.transform(), module + "Signal",
                                                         {-0.06f, 0.0f, 0.0f}, kSignalElements,
                                                         "Signal", scene));
    panel.batterys.emplace_back(&MakeIndicator<KOVABatterry>(world, row.transform(),
                                                             module + "Battery", {0.0f, 0.0f, 0.0f},
                                                             kBatteryElements, "Battery", scene));
    panel.points.emplace_back(&MakeIndicator<KOVAHandPoint>(world, row.transform(),
                                                            module + "Point", {0.06f, 0.0f, 0.0f},
                                                            kPointElements, "SignalDot", scene));
  }
  // The icons stand to the right of the rows, next to the first row of their glove: the right
  // hand's at y = 0.28 by module 0 at 0.26, the left hand's at y = 0 by module 6 at 0.02.
  panel._RightBatteryInfo =
      &MakeBatteryIcon(world, object.transform(), KOVA::Hand::RIGHT, {0.1f, 0.28f, 0.0f}, scene);
  panel._RightMagneticInfo =
      &MakeMagneticIcon(world, object.transform(), KOVA::Hand::RIGHT, {0.13f, 0.28f, 0.0f}, scene);
  panel._LeftBatteryInfo =
      &MakeBatteryIcon(world, object.transform(), KOVA::Hand::LEFT, {0.1f, 0.0f, 0.0f}, scene);
  panel._LeftMagneticInfo =
      &MakeMagneticIcon(world, object.transform(), KOVA::Hand::LEFT, {0.13f, 0.0f, 0.0f}, scene);

  // The menu gets its panel before the panel goes active. This happens with or without a scene.
  menu.mKOVAGloveState = &panel;
  object.SetActive(true);
  if (scene) {
    scene->statusPanel = &panel;
    scene->objects["StatusPanel"] = &object;
    scene->objects["StatusBackground"] = &background;
  }
  return panel;
}

// Makes three things side by side, 0.08 apart: a touch switch, a touch button and a sign for the
// calibration file. The menu goes to the first and the host to the second; both pointers are
// passed on as given. The return value is the group node, so the caller can move or hide the three
// together.
engine::GameObject& BuildFingerStateSwitches(engine::World& world, engine::Transform& parent,
                                             glm::vec3 localPosition, MenuStateMachine* menu,
                                             KOVA::Kova_Thread_Behaviour* host,
                                             CalibrationScene* scene) {
  engine::GameObject& group = MakeNode(world, &parent, "FingerSwitches", localPosition);

  // Touch switch: the hand's colliders toggle the mode.
  engine::GameObject& touch = MakeNode(world, &group.transform(), "FingerStateSwitch");
  touch.SetActive(false);
  AddBox(touch, {0.06f, 0.06f, 0.06f}, true);
  auto& fingerSwitch = touch.AddComponent<KOVAChangeFingerState>();
  // The on and off pictures have the same place and size, so just one of them should be visible at
  // a time.
  fingerSwitch.OnState = &MakePanel(world, &touch.transform(), "FingerFixedOn", {},
                                    {0.06f, 0.06f, 1.0f}, "FingerFixedOn");
  fingerSwitch.OffState = &MakePanel(world, &touch.transform(), "FingerFixedOff", {},
                                     {0.06f, 0.06f, 1.0f}, "FingerFixedOff");
  fingerSwitch.m_MenuSM = menu;
  touch.SetActive(true);

  // Touch button that goes through the host's own toggle.
  engine::GameObject& open =
      MakeNode(world, &group.transform(), "FingerOpenButton", {0.08f, 0.0f, 0.0f});
  // Off until the button has its host, its two pictures and its click handler.
  open.SetActive(false);
  AddBox(open, {0.06f, 0.06f, 0.06f}, true);
  auto& openButton = open.AddComponent<KOVA::VRCalibration::FingerOpenButton>();
  openButton.fingerSet = host;
  openButton.On = &MakePanel(world, &open.transform(), "FingerOpenOn", {}, {0.06f, 0.06f, 1.0f},
                             "FingerOpenOn");
  openButton.Off = &MakePanel(world, &open.transform(), "FingerOpenOff", {}, {0.06f, 0.06f, 1.0f},
                              "FingerOpenOff");
  auto& press = open.AddComponent<Button_Base>();
  // The handler outlives this function, so it captures its own copy of the Ref instead of the
  // local reference. It asks the Ref for the component at each click and does nothing if it gets
  // null.
  engine::Ref<FingerOpenButton> openRef = &openButton;
  press.onClick().Add(&press, "FingerOpenButton.ClickButton", [openRef] {
    if (auto* b = openRef.get()) b->ClickButton();
  });
  open.SetActive(true);

  // Whether a calibration file was found when the session started.
  engine::GameObject& fileState =
      MakePanel(world, &group.transform(), "CalibrationFileState", {0.16f, 0.0f, 0.0f},
                {0.06f, 0.06f, 1.0f}, "CalibrationFileState");
  auto& fileScript = fileState.AddComponent<FingerStateScript>();
  // The group holds a reference to the script on the sign, so the script has to be added first.
  group.AddComponent<FingerStateParent>().mFingerState = &fileScript;

  if (scene) {
    // The four keys are the node names given above, from "FingerSwitches" to
    // "CalibrationFileState".
    for (engine::GameObject* o : {&group, &touch, &open, &fileState}) scene->objects[o->name()] = o;
  }
  return group;
}

}  // namespace kova_app

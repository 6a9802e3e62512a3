/*
 * Builds the controls that open and close the menu: a gaze button above the left hand, a touch
 * button near its wrist, and the hint and open button that stand in the menu's place. They all
 * refer to the same menu machine, taken from the scene together with the gaze ring and hand bones,
 * so those have to be built first.
 */
#include "app/scenes/scene_builders.h"
#include "engine/physics/box_collider.h"
#include "engine/sprite_renderer.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "scenes/scene_parts.h"
#include "vr_menu/buttons/physical_hand_button.h"
#include "vr_menu/menus/close_state.h"
#include "vr_menu/menus/hand_menu_button.h"
#include "vr_menu/menus/human_buttons.h"
#include "vr_menu/menus/menu_state_button.h"

namespace kova_app::detail {

using namespace KOVA::VRCalibration;

void BuildHandMenu(engine::World& world, CalibrationScene& scene) {
  MenuStateMachine* menu = scene.menu.get();
  auto* radial = scene.radial.get();
  engine::Transform* leftWrist = scene.leftHand.bone(KOVA::Bones::Hand);

  // Hand menu above the back of the left hand, shown by the host after the first calibration.
  engine::GameObject& handMenu = MakeNode(world, leftWrist, "HandMenu", {0.0f, 0.06f, 0.04f});
  // Not switched on again here. The host component receives it below, and until it is shown the
  // active toggle inside stays hidden too.
  handMenu.SetActive(false);
  auto& toggle =
      MakeGazeButton<HandMenuButton>(world, &handMenu.transform(), "HandMenuButton",
                                     {0.0f, 0.0f, 0.0f}, radial, glm::vec3(0.08f, 0.04f, 0.01f));
  toggle.m_MenuSM = menu;
  toggle.gameObject().SetActive(true);
  scene.buttons["HandMenuButton"] = &toggle;
  if (auto* host = scene.hostComponent.get()) host->mHandLeft = &handMenu;
  scene.objects["HandMenu"] = &handMenu;

  // A button on the left forearm that the right hand touches to close or open the menu.
  engine::Transform* forearm = scene.leftHand.bone(KOVA::Bones::ForeArm);
  // The wrist is the first choice and the forearm the fallback. The offset is the same for both,
  // so with the fallback the button sits in a different place. With neither bone it has no parent.
  engine::GameObject& touch = MakeNode(world, leftWrist ? leftWrist : forearm, "PhysicalHandButton",
                                       {0.0f, 0.035f, -0.08f});
  touch.SetActive(false);
  AddBox(touch, glm::vec3(0.04f, 0.02f, 0.04f), /*trigger=*/true);
  auto& sprite = touch.AddComponent<engine::SpriteRenderer>();
  auto& looks = touch.AddComponent<HumanButtons>();
  looks.renderHelp = &sprite;
  looks.RumblerMenuSprite1 = engine::Sprite{"HandMenuHidden"};
  looks.RumblerMenuSprite2 = engine::Sprite{"HandMenuShown"};
  auto& physical = touch.AddComponent<PhysicalHandButton>();
  physical.m_MenuSM = menu;
  // AddBox returns nothing, so the collider is looked up here, which works only after AddBox has
  // run.
  physical.m_InteractiveItemCollider = touch.GetComponent<engine::BoxCollider>();
  physical.buttonSprite = &looks;
  touch.SetActive(true);
  scene.objects["PhysicalHandButton"] = &touch;

  // Close hint where the menu was, replaced after five seconds by the open button.
  const glm::vec3 menuPosition = menu ? menu->transform().position() : glm::vec3(0.0f, 1.45f, 1.2f);
  auto& open = MakeGazeButton<OpenButton>(world, nullptr, "OpenButton", menuPosition, radial);
  open.EnterState = MenuState::Main;
  open.m_MenuSM = menu;
  open.gameObject().AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{"OpenMenu"};
  scene.buttons["OpenButton"] = &open;
  scene.objects["OpenButton"] = &open.gameObject();  // stays inactive until the hint ends

  engine::GameObject& hint = MakeNode(world, nullptr, "CloseHint", menuPosition);
  hint.SetActive(false);
  auto& hintSprite = hint.AddComponent<engine::SpriteRenderer>();
  hintSprite.sprite = engine::Sprite{"MenuClosedHint"};
  auto& closeState = hint.AddComponent<CloseState>();
  closeState.m_MenuSM = menu;
  closeState.m_SpriteRenderer = &hintSprite;
  // The hint holds the open button's object, so that button has to exist before this point.
  closeState.OpenButton = &open.gameObject();
  hint.SetActive(true);
  scene.objects["CloseHint"] = &hint;
}

}  // namespace kova_app::detail

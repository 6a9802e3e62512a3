/*
 * A hand touch toggles the menu: an open one is closed, a closed one is sent to its main page. The
 * button's sprite is switched along with it, visible after closing and hidden after an opening
 * press. As a guard against repeats, a new press needs both the hand to have left and the cooldown
 * to have ended.
 */
#include "vr_menu/buttons/physical_hand_button.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "glove_sdk/status/kova_glove_status.h"
#include "menus/session_access.h"
#include "vr_menu/buttons/hand_interactive_item.h"
#include "vr_menu/menus/human_buttons.h"

namespace KOVA::VRCalibration {

void PhysicalHandButton::OnTriggerBegin(engine::Collider& other) {
  if (!other.gameObject().GetComponent<HandInteractiveItem>()) return;
  if (m_IsCollDown || m_IsEnter) return;
  Press();
  m_IsEnter = true;
  m_IsCollDown = true;
  StartRoutine(CoolDown());
}

void PhysicalHandButton::OnTriggerEnd(engine::Collider& other) {
  if (other.gameObject().GetComponent<HandInteractiveItem>()) m_IsEnter = false;
}

void PhysicalHandButton::Press() {
  MenuStateMachine* menu = m_MenuSM.get();
  if (!menu) return;
  if (menu->State() != MenuState::Exit) {
    menu->SetState(MenuState::Exit);
    if (HumanButtons* sprite = buttonSprite.get()) sprite->IsVisible(true);
    return;
  }
  KOVA::KOVA_GloveStatus* status = detail::GloveStatus();
  // A missing glove status does not block opening; a status that is present must pass
  // BothGlovesAvailable.
  if (!status || detail::BothGlovesAvailable(*status)) menu->SetState(MenuState::Main);
  if (HumanButtons* sprite = buttonSprite.get()) sprite->IsVisible(false);
}

engine::Routine PhysicalHandButton::CoolDown() {
  float timer = m_CoolDownf;
  while (timer > 0.0f) {
    // Waiting first keeps the frame of the press itself from being counted against the cooldown.
    co_await engine::NextFrame{};
    timer -= world().time().deltaTime();
  }
  m_IsCollDown = false;
}

}  // namespace KOVA::VRCalibration

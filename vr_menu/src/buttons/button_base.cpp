/*
 * Turns a hand collider entering the trigger into one m_OnClick. Two independent flags gate the
 * next click: m_IsEnter clears when a hand collider leaves, m_IsCollDown when the CoolDown routine
 * ends, and both must be clear.
 */
#include "vr_menu/buttons/button_base.h"

#include "engine/physics/collider.h"
#include "engine/world.h"
#include "vr_menu/buttons/hand_interactive_item.h"

namespace KOVA::VRCalibration {

bool Button_Base::IsHandCollider(const engine::Collider& other) {
  return other.gameObject().GetComponent<HandInteractiveItem>() != nullptr;
}

void Button_Base::OnEnable() {
  m_CoolDownf = 1.0f;
  m_IsCollDown = false;
  m_IsEnter = false;
}

void Button_Base::OnDisable() {
  m_CoolDownf = 1.0f;
  m_IsCollDown = false;
  m_IsEnter = false;
  // Stopping the routines also stops a running CoolDown before it could clear m_IsCollDown, which
  // is why the flag is reset here.
  StopAllRoutines();
}

void Button_Base::OnTriggerBegin(engine::Collider& other) {
  if (!IsHandCollider(other) || m_IsCollDown || m_IsEnter) return;
  m_IsEnter = true;
  m_IsCollDown = true;
  StartRoutine(CoolDown());
  HandleTriggerEnter();
}

void Button_Base::OnTriggerEnd(engine::Collider& other) {
  if (IsHandCollider(other)) m_IsEnter = false;
}

void Button_Base::HandleTriggerEnter() {
  m_OnClick.Invoke();
}

engine::Routine Button_Base::CoolDown() {
  // Works on a local copy, so changing m_CoolDownf affects only the next cooldown.
  float timer = m_CoolDownf;
  while (timer > 0.0f) {
    timer -= world().deltaTime();
    co_await engine::NextFrame{};
  }
  CoolDownComplete();
  m_IsCollDown = false;
}

}  // namespace KOVA::VRCalibration

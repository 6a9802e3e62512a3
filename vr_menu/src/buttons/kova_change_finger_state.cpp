/*
 * A hand touch flips the host's finger-fixed flag, passes the new value to the device and swaps
 * two look objects to match. The host is looked up once in OnStart, and without it touches change
 * nothing. After a toggle, isEnter blocks the next one until a hand leaves or the delay ends with
 * no hand inside. FingerOpenButton covers the click route: it asks its own host to change the
 * state and then redraws.
 */
#include "vr_menu/buttons/kova_change_finger_state.h"

#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "vr_menu/buttons/hand_interactive_item.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

namespace {
// Exactly one of the two objects is meant to be active: whenFree while fixed is false, whenFixed
// while it is true. Either reference may be null and is then skipped.
void ShowFixedLook(bool fixed, const engine::Ref<engine::GameObject>& whenFree,
                   const engine::Ref<engine::GameObject>& whenFixed) {
  if (auto* o = whenFree.get()) o->SetActive(!fixed);
  if (auto* o = whenFixed.get()) o->SetActive(fixed);
}
}  // namespace

void KOVAChangeFingerState::OnWake() {
  boxCollider = GetComponent<engine::BoxCollider>();
}

void KOVAChangeFingerState::OnStart() {
  kova_Thread_Behaviour = world().FindObjectOfType<KOVA::Kova_Thread_Behaviour>();
  if (!kova_Thread_Behaviour) {
    engine::Log::Error(
        "KOVAChangeFingerState: no Kova_Thread_Behaviour host in the scene, the finger state "
        "cannot be changed");
    // The parent is hidden rather than this object alone, so its other children vanish with it.
    if (auto* parent = transform().parent()) parent->gameObject().SetActive(false);
    return;
  }
  isCanChangeFingerState = true;
  RefreshLook();
  Interactive(true);
}

void KOVAChangeFingerState::OnEnable() {
  m_HandContacts = 0;  // no end events arrive for contacts lost while disabled
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Add(this, &KOVAChangeFingerState::HandleMenuStateEnter);
  }
}

void KOVAChangeFingerState::OnDisable() {
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Remove(this, &KOVAChangeFingerState::HandleMenuStateEnter);
  }
}

void KOVAChangeFingerState::HandleMenuStateEnter(MenuState state) {
  // Closing the menu turns the collider back on; entering another state leaves the collider as it
  // is.
  if (state == MenuState::Exit) Interactive(true);
}

void KOVAChangeFingerState::Interactive(bool value) {
  if (auto* c = boxCollider.get()) c->SetEnabled(value);
}

void KOVAChangeFingerState::RefreshLook() {
  auto* host = kova_Thread_Behaviour.get();
  if (!host) return;
  // OnState is the look for fingers that are not fixed: with the flag true it is hidden and
  // OffState is shown.
  ShowFixedLook(host->isEnableFingerFixed, OnState, OffState);
}

void KOVAChangeFingerState::OnTriggerBegin(engine::Collider& other) {
  if (!other.gameObject().GetComponent<HandInteractiveItem>()) return;
  // Counted before the checks below, so a contact that toggles nothing still balances its end
  // event.
  ++m_HandContacts;
  auto* host = kova_Thread_Behaviour.get();
  if (!host || !isCanChangeFingerState || isEnter) return;
  isEnter = true;
  host->isEnableFingerFixed = !host->isEnableFingerFixed;
  // The flag has already been flipped here, so the device receives the new value.
  KOVA_Device::enableFingerAdbFixed(host->isEnableFingerFixed);
  RefreshLook();
  StartRoutine(DelayTrigger());
}

void KOVAChangeFingerState::OnTriggerEnd(engine::Collider& other) {
  if (!other.gameObject().GetComponent<HandInteractiveItem>()) return;
  // An end event may have no counted begin, as after the reset in OnEnable; the guard keeps the
  // count from going below zero.
  if (m_HandContacts > 0) --m_HandContacts;
  if (isEnter) isEnter = false;
}

engine::Routine KOVAChangeFingerState::DelayTrigger() {
  co_await engine::WaitSeconds{kDelaySeconds};
  engine::Log::Info("KOVAChangeFingerState C_DelayTrigger");
  // Still held only while a hand is inside: a touch shorter than the delay must not swallow
  // the next one.
  isEnter = m_HandContacts > 0;
}

void FingerOpenButton::RefreshLook() {
  auto* host = fingerSet.get();
  if (!host) return;
  ShowFixedLook(host->isEnableFingerFixed, On, Off);
}

void FingerOpenButton::ClickButton() {
  auto* host = fingerSet.get();
  if (!host) return;
  host->ChangeFingerFixState();
  RefreshLook();
}

}  // namespace KOVA::VRCalibration

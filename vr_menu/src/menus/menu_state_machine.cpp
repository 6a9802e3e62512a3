/*
 * Holds the menu's state and brings the scene in line with it. SetState stores the value,
 * announces it, then switches the state's item, the hand menu and the glove panel. The machine
 * also listens to its own event, to show the basic elements outside Exit.
 */
#include "vr_menu/menus/menu_state_machine.h"

#include "engine/game_object.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "menus/state_items.h"
#include "vr_menu/indicators/kova_glove_state.h"

namespace KOVA::VRCalibration {

MenuStateMachine* MenuStateMachine::clone = nullptr;

void MenuStateMachine::OnWake() {
  clone = this;
}

void MenuStateMachine::OnDestroy() {
  // A destroyed machine must never be handed out again.
  if (clone == this) clone = nullptr;
}

void MenuStateMachine::OnEnable() {
  // Subscribed before the first SetState, so its own handler hears the entry into Main.
  OnStateEnter.Add(this, &MenuStateMachine::HandleStateEnter);
  SetState(MenuState::Main);
  EnableBasicElements(true);
}

void MenuStateMachine::OnDisable() {
  OnStateEnter.Remove(this, &MenuStateMachine::HandleStateEnter);
}

void MenuStateMachine::SetState(MenuState value) {
  currentState = value;
  StateEnter(value);
}

void MenuStateMachine::StateEnter(MenuState state) {
  // During this call currentState is already the new one, while the previous state's item is still
  // shown.
  OnStateEnter.Invoke(state);
  detail::ShowOnlyStateItem(m_StateItems, static_cast<int>(state));
  if (KOVA::Kova_Thread_Behaviour* host = mThreadBehaviour.get()) {
    host->SetVisibleHandMenu(currentState != MenuState::Calibration);
  }
  if (currentState != MenuState::Exit) {
    // Only switched on here: entering Exit leaves the glove panel as it is.
    if (KOVAGloveState* panel = mKOVAGloveState.get()) panel->SetGloveStateVisible(true);
  }
}

void MenuStateMachine::SetLeftHandUiClose() {
  if (KOVA::Kova_Thread_Behaviour* host = mThreadBehaviour.get()) host->SetVisibleHandMenu(false);
}

void MenuStateMachine::EnableBasicElements(bool value) {
  for (const auto& element : m_BasicElements) {
    if (engine::GameObject* e = element.get()) e->SetActive(value);
  }
}

void MenuStateMachine::HandleStateEnter(MenuState state) {
  EnableBasicElements(state != MenuState::Exit);
}

}  // namespace KOVA::VRCalibration

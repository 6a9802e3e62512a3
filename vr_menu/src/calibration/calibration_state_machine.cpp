/*
 * Drives the calibration page as one panel per state. Enabling the page picks the first state, and
 * from then on SetState records each new state, tells the listeners and switches the panels. Menu
 * changes write currentState directly, so they raise no event.
 */
#include "vr_menu/calibration/calibration_state_machine.h"

#include "glove_sdk/session/kova_manager_thread.h"
#include "menus/state_items.h"
#include "vr_menu/calibration/start_button.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

void CalibrationStateMachine::OnEnable() {
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Add(this, &CalibrationStateMachine::HandleMenuStateEnter);
  }
  auto* gloveState = m_KOVAGloveState.get();
  // A missing glove state is treated like an open warning, so the page then starts on the Warning
  // panel rather than the V-pose.
  const bool environmentGood = gloveState && !gloveState->IsOpenWarning();
  SetState(environmentGood ? CalibrationState::VPose : CalibrationState::Warning);
}

void CalibrationStateMachine::OnDisable() {
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Remove(this, &CalibrationStateMachine::HandleMenuStateEnter);
  }
}

void CalibrationStateMachine::HandleMenuStateEnter(MenuState state) {
  // Only recorded: the panels stay as they are until the page itself is hidden.
  currentState = state == MenuState::Calibration ? CalibrationState::VPose : CalibrationState::Exit;
}

void CalibrationStateMachine::SetState(CalibrationState value) {
  currentState = value;
  StateEnter(value);
}

void CalibrationStateMachine::StateEnter(CalibrationState state) {
  // Listeners run before the panels switch, but currentState already holds the new value when the
  // call comes from SetState.
  OnStateEnter.Invoke(state);
  detail::ShowOnlyStateItem(m_StateItems, static_cast<int>(state));
}

// Only the B-pose and P-pose have a start button here; other states return at once. The home
// button is enabled only when the manager's isInertia is set. CalibrationInstance calls this after
// it has entered the pose.
void CalibrationStateMachine::SetHomeButton(CalibrationState state) {
  engine::Ref<StartButton> button;
  if (state == CalibrationState::PPose) {
    button = pPosStartButton;
  } else if (state == CalibrationState::BPose) {
    button = bPosStartButton;
  } else {
    return;
  }
  if (!KOVA_Manager_Thread::Instance().isInertia) return;
  if (auto* start = button.get()) {
    if (auto* home = start->_HomeButton.get()) home->EnableButton(true);
  }
}

}  // namespace KOVA::VRCalibration

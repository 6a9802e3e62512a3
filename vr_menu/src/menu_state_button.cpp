/*
 * Moves the menu to the button's EnterState when a radial fill completes, or a click comes in,
 * while the gaze is on the button. The radial's event reaches each subscribed button, so the gaze
 * flag decides whose fill it was.
 */
#include "vr_menu/menu_state_button.h"

#include "engine/game_object.h"
#include "vr_menu/selection_radial.h"

namespace KOVA::VRCalibration {

void MenuStateButton::OnEnable() {
  VRButton::OnEnable();
  if (auto* radial = m_SelectionRadial.get()) {
    radial->OnSelectionComplete.Add(this, &MenuStateButton::HandleSelectionComplete);
  }
}

void MenuStateButton::OnDisable() {
  VRButton::OnDisable();
  if (auto* radial = m_SelectionRadial.get()) {
    radial->OnSelectionComplete.Remove(this, &MenuStateButton::HandleSelectionComplete);
  }
}

void MenuStateButton::ClickButton() {
  HandleSelectionComplete();
  HandleOut();
}

void MenuStateButton::HandleSelectionComplete() {
  if (!m_GazeOver) return;
  if (MenuStateMachine* menu = m_MenuSM.get()) menu->SetState(EnterState);
}

void OpenButton::OnUpdate() {
  MenuStateMachine* menu = m_MenuSM.get();
  if (menu && menu->State() != MenuState::Exit) gameObject().SetActive(false);
}

}  // namespace KOVA::VRCalibration

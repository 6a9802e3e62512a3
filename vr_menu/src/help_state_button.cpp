/*
 * A button that puts the help state machine into EnterState when it is selected, by a filled
 * radial or by a click.
 */
#include "vr_menu/help_state_button.h"

#include "vr_menu/selection_radial.h"

namespace KOVA::VRCalibration {

void HelpStateButton::OnEnable() {
  VRButton::OnEnable();
  if (auto* radial = m_SelectionRadial.get()) {
    radial->OnSelectionComplete.Add(this, &HelpStateButton::HandleSelectionComplete);
  }
}

void HelpStateButton::OnDisable() {
  VRButton::OnDisable();
  if (auto* radial = m_SelectionRadial.get()) {
    radial->OnSelectionComplete.Remove(this, &HelpStateButton::HandleSelectionComplete);
  }
}

void HelpStateButton::ClickButton() {
  // Runs before HandleOut, because that clears the m_GazeOver the handler tests.
  HandleSelectionComplete();
  HandleOut();
}

void HelpStateButton::HandleSelectionComplete() {
  // Skips completions of the radial that happen while this button is not gazed at.
  if (!m_GazeOver) return;
  if (HelpStateMachine* help = m_HelpSM.get()) help->SetState(EnterState);
}

}  // namespace KOVA::VRCalibration

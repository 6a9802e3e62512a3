/*
 * Starts the countdown for a pose after a gazed radial fill, a click, or a call to AutoCali. The
 * start switches the button's collider off, and only the next OnEnable switches it on again.
 */
#include "vr_menu/start_button.h"

#include "vr_menu/calibration_instance.h"
#include "vr_menu/count_down_ui.h"
#include "vr_menu/selection_radial.h"
#include "vr_menu/switch_calibration_button_state.h"

namespace KOVA::VRCalibration {

void StartButton::OnWake() {
  m_CalibrationInstance = GetComponent<CalibrationInstance>();
}

void StartButton::OnEnable() {
  VRButton::OnEnable();
  if (auto* radial = GetSelectionRadial()) {
    radial->OnSelectionComplete.Add(this, &StartButton::HandleSelectionComplete);
  }
  SetOwnColliderEnabled(true);
}

void StartButton::OnDisable() {
  VRButton::OnDisable();
  if (auto* radial = GetSelectionRadial()) {
    radial->OnSelectionComplete.Remove(this, &StartButton::HandleSelectionComplete);
  }
}

void StartButton::HandleSelectionComplete() {
  // The radial announces fills of other buttons too.
  if (!m_GazeOver) return;
  StartCountDown();
}

void StartButton::ClickButton() {
  HandleSelectionComplete();
  HandleOut();
}

// Skips the gaze check, for a pose that starts without a selection.
void StartButton::AutoCali() {
  StartCountDown();
}

void StartButton::StartCountDown() {
  if (auto* cd = m_CountDownUI.get()) cd->StartCD();
  SetOwnColliderEnabled(false);
}

// The argument is unused: the button frees the one home button it was given.
void StartButton::SetHomeButton(CalibrationState) {
  if (auto* home = _HomeButton.get()) home->EnableButton(true);
}

}  // namespace KOVA::VRCalibration

/*
 * Starts the calibration countdown and takes the button out of reach by switching off its own
 * collider; AutoCali does the same without a selection. While enabled, the button also listens for
 * the countdown's start event.
 */
#include "vr_menu/calibration/start_button.h"

#include "vr_menu/calibration/calibration_instance.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"

namespace KOVA::VRCalibration {

void StartButton::OnWake() {
  m_CalibrationInstance = GetComponent<CalibrationInstance>();
}

void StartButton::OnEnable() {
  VRSelectButton::OnEnable();
  if (auto* cd = m_CountDownUI.get()) {
    cd->OnCountDwonStart.Add(this, &StartButton::HandleCountDownStart);
  }
}

void StartButton::OnDisable() {
  VRSelectButton::OnDisable();
  if (auto* cd = m_CountDownUI.get()) {
    cd->OnCountDwonStart.Remove(this, &StartButton::HandleCountDownStart);
  }
}

void StartButton::AutoCali() {
  StartCountDown();
}

// The collider goes off even if there is no countdown object; the base OnEnable switches it on
// again.
void StartButton::StartCountDown() {
  if (auto* cd = m_CountDownUI.get()) cd->StartCD();
  SetOwnColliderEnabled(false);
}

// The state passed in is ignored.
void StartButton::SetHomeButton(CalibrationState) {
  if (auto* home = _HomeButton.get()) home->EnableButton(true);
}

}  // namespace KOVA::VRCalibration

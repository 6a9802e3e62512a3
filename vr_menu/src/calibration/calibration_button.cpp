/*
 * Completing the selection radial moves the calibration machine to m_EnterState and raises
 * m_OnClick. The handler is attached to the radial only between OnEnable and OnDisable.
 */
#include "vr_menu/calibration/calibration_button.h"

#include "engine/physics/collider.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

void CalibrationButton::OnEnable() {
  VRButton::OnEnable();
  if (auto* radial = GetSelectionRadial()) {
    radial->OnSelectionComplete.Add(this, &CalibrationButton::HandleSelectionComplete);
  }
  // Renderer, sprite and collider are switched on at each enable, so a button hidden through them
  // earlier comes back usable.
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetEnabled(true);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
  SetOwnColliderEnabled(true);
}

void CalibrationButton::OnDisable() {
  VRButton::OnDisable();
  if (auto* radial = GetSelectionRadial()) {
    radial->OnSelectionComplete.Remove(this, &CalibrationButton::HandleSelectionComplete);
  }
}

void CalibrationButton::HandleSelectionComplete() {
  if (m_GazeOver) {
    if (auto* machine = m_CalibrationSM.get()) machine->SetState(m_EnterState);
  }
  m_OnClick.Invoke();
}

// Takes the same path as a completed gaze, so the state changes only while m_GazeOver is set,
// whereas m_OnClick is raised either way.
void CalibrationButton::ClickButton() {
  HandleSelectionComplete();
  HandleOut();
}

}  // namespace KOVA::VRCalibration

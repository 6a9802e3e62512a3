/*
 * Keeps the close button hidden until a calibration has been reported complete; the flag then
 * stays true, so a later false report does not hide the button again.
 */
#include "vr_menu/menus/close_button_visible.h"

#include "engine/game_object.h"
#include "menus/session_access.h"

namespace KOVA::VRCalibration {

void CloseButtonVisible::OnWake() {
  isVisible = false;
}

void CloseButtonVisible::OnUpdate() {
  if (!isVisible && detail::IsCalibrationComplete()) isVisible = true;
  if (engine::GameObject* button = _CloseButton.get()) {
    if (button->activeSelf() != isVisible) button->SetActive(isVisible);
  }
}

}  // namespace KOVA::VRCalibration

/*
 * When the button is selected, asks the session manager to save the calibration data.
 */
#include "vr_menu/calibration/save_again_button.h"

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA::VRCalibration {

void SaveAgainButton::OnSelected() {
  KOVA_Manager_Thread::Instance().SaveCalibrationData();
}

}  // namespace KOVA::VRCalibration

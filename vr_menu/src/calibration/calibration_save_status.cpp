/*
 * Shows the saved or the failed element according to the manager's last calibration save. With no
 * manager the result counts as ENone, and then both elements are hidden.
 */
#include "vr_menu/calibration/calibration_save_status.h"

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA::VRCalibration {

void CalibrationSaveStatus::Show() {
  using Save = KOVA_Manager_Thread::ECalibrationSave;
  const KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  const Save save = manager ? manager->LastCalibrationSave() : Save::ENone;
  if (engine::GameObject* saved = m_SavedElement.get()) saved->SetActive(save == Save::ESaved);
  if (engine::GameObject* failed = m_FailedElement.get()) failed->SetActive(save == Save::EFailed);
}

}  // namespace KOVA::VRCalibration

/*
 * Reads the session's glove status and calibration flag for the menu code. The flag is asked of
 * Existing() with a null check, so having no manager counts as not complete.
 */
#include "menus/session_access.h"

#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/status/kova_glove_status.h"

namespace KOVA::VRCalibration::detail {

KOVA::KOVA_GloveStatus* GloveStatus() {
  return &KOVA::KOVA_Manager_Thread::m_KOVAStatus();
}

bool BothGlovesAvailable(const KOVA::KOVA_GloveStatus& status) {
  return status.IsLeftGloveAvailable() && status.IsRightGloveAvailable();
}

bool IsCalibrationComplete() {
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  return manager != nullptr && manager->IsCalibrationComplete.load();
}

}  // namespace KOVA::VRCalibration::detail

/*
 * Copies the manager's IsHaveLoadFile to the finger state panel each frame, so the panel follows
 * later changes.
 */
#include "vr_menu/calibration/finger_state_script.h"

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA::VRCalibration {

void FingerStateParent::OnUpdate() {
  if (auto* panel = mFingerState.get()) {
    panel->isHaveLoadFile = KOVA_Manager_Thread::Instance().IsHaveLoadFile;
  }
}

}  // namespace KOVA::VRCalibration

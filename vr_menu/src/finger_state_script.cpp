/*
 * Copies the manager's loaded-file flag to the finger panel each frame, if the panel exists.
 */
#include "vr_menu/finger_state_script.h"

#include "glove_sdk/kova_manager_thread.h"

namespace KOVA::VRCalibration {

void FingerStateParent::OnUpdate() {
  if (auto* panel = mFingerState.get()) {
    panel->isHaveLoadFile = KOVA_Manager_Thread::Instance().IsHaveLoadFile;
  }
}

}  // namespace KOVA::VRCalibration

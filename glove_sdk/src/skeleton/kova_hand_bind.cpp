/*
 * Runs the first-connection set-up for a binder and passes the hand thickness to the glove
 * library. Both wait in OnUpdate until a session manager exists and is connected.
 */
#include "glove_sdk/skeleton/kova_hand_bind.h"

#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "skeleton/first_connected_setup.h"

namespace KOVA {

void KOVA_Hand_Bind::OnWake() {
  _instance = this;
}

void KOVA_Hand_Bind::OnUpdate() {
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  if (manager == nullptr) return;
  detail::FirstConnectedSetup(*manager, isInitSendBind,
                              [manager] { manager->SetBindTrackedObjectInfo(false); });
  // The flag is cleared only after sending, so a thickness requested before the dongle has started
  // stays pending.
  if (manager->IsConected() && manager->IsStartDongle && isSetThickness) {
    KOVA_Device::SetHandThickness(Thickness);
    isSetThickness = false;
  }
}

void KOVA_Hand_Bind::BindTrackedObjectInfo() {
  if (KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing()) {
    manager->SetBindTrackedObjectInfo(false);
  }
}

}  // namespace KOVA

/*
 * Runs the first-connection set-up for inertia-only hands. FirstConnectedSetup calls
 * initBindOptic, which loads the bind items and then sends the bindings, and only afterwards loads
 * the calibration file.
 */
#include "glove_sdk/skeleton/kova_inertia_hand_type.h"

#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "skeleton/first_connected_setup.h"

namespace KOVA {

void KOVA_Inertia_Hand_Type::OnWake() {
  _instance = this;
}

void KOVA_Inertia_Hand_Type::OnUpdate() {
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  if (manager == nullptr) return;
  detail::FirstConnectedSetup(*manager, isInitSendBind, [this] { initBindOptic(); });
}

void KOVA_Inertia_Hand_Type::initBindOptic() {
  KOVA_BindInfoManager::LoadItems(false);
  KOVA_Manager_Thread::Instance().SetBindTrackedObjectInfo(false);
}

}  // namespace KOVA

// The one-time session set-up both binders (optical and inertia-only) run in the first frame the
// session manager reports the dongle connected.
#pragma once

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA::detail {

// The bindings requested while connecting were dropped (the connected flag was not set yet), so
// they are sent again here with `sendBindings`, then the calibration file is loaded. Runs once:
// `isInitSendBind` records it, and only a new component runs it again.
template <class SendBindings>
void FirstConnectedSetup(KOVA_Manager_Thread& manager, bool& isInitSendBind,
                         SendBindings&& sendBindings) {
  if (isInitSendBind || !manager.IsConected()) return;
  sendBindings();
  manager.LoadCalibrationData();
  isInitSendBind = true;
}

}  // namespace KOVA::detail

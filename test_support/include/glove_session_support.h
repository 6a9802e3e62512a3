// The glove session's process-wide parts in tests: back to a clean start, and waits on the
// session worker.
#pragma once

#include <cstdint>

#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "waits.h"

namespace kova_test {

// The session manager, the calibration service and the bind table back to a clean start.
inline void ResetGloveSession() {
  KOVA::KOVA_Manager_Thread::ResetForTests();
  KOVA::KOVA_Calibration::ResetForTests();
  KOVA::KOVA_BindInfoManager::ResetForTests();
}

// Waits (no engine frames) until the session worker has completed `n` more cycles, so that
// what was queued before has reached the library and what the library holds has been read.
inline bool WaitWorkerCycles(uint64_t n) {
  auto& manager = KOVA::KOVA_Manager_Thread::Instance();
  const uint64_t target = manager.WorkerCycles() + n;
  return WaitFor([&] { return manager.WorkerCycles() >= target; });
}

}  // namespace kova_test

// The suite runs once per worker wait: KOVA_WORKER_WAIT=low-latency gives every session the
// tests create the low-latency wait; without it they get the fixed sleep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "glove_sdk/session/worker_wake.h"

namespace {

class WorkerWaitFromEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* mode = std::getenv("KOVA_WORKER_WAIT");
    KOVA::SetDefaultWorkerWait(mode != nullptr && std::string_view(mode) == "low-latency"
                                   ? KOVA::WorkerWait::LowLatency
                                   : KOVA::WorkerWait::FixedSleep);
  }
};

[[maybe_unused]] ::testing::Environment* const kWorkerWait =
    ::testing::AddGlobalTestEnvironment(new WorkerWaitFromEnvironment);

}  // namespace

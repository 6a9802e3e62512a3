// A glove session on the simulated library inside an engine World stepped with a fixed frame
// time. The simulator runs on its manual clock with automatic frames, drift and events off, so
// every frame and event a test sees is one it made.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "frame_waits.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_session_support.h"
#include "kova_sim_control.h"
#include "manual_timer_clock.h"
#include "scratch_folder.h"
#include "sim_support.h"

namespace session_test {

constexpr float kFrameTime = 1.0f / 90.0f;  // engine frame (s)
using kova_test::kPatience;                 // upper bound of every wait
// Polls every millisecond until the condition holds or kPatience has passed.
using kova_test::WaitFor;

// Every simulator entry point name the session called, oldest first.
inline std::vector<std::string> Calls() {
  return kova_sim::CallNames();
}

inline void UseLibraryFile(const char* file) {
  if (file == nullptr) {
    unsetenv(KOVA::KOVA_Device::kLibraryVariable);
  } else {
    setenv(KOVA::KOVA_Device::kLibraryVariable, file, 1);
  }
  KOVA::KOVA_Device::ResetBindingsForTests();
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    UseLibraryFile(nullptr);
    kova_test::ResetQuietSimulator();
    kovaSim_ClearCallLog();
    engine::Application::SetPersistentDataPath(scratch.str());
    engine::Log::SetEchoToStderr(false);
    world.SetFixedFrameTime(kFrameTime);
  }

  void TearDown() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
    UseLibraryFile(nullptr);
    engine::Log::SetEchoToStderr(true);
    engine::Application::ResetForTests();
  }

  // The host component on a fresh object; it connects the session when it wakes.
  KOVA::Kova_Thread_Behaviour& StartHost(bool inertia = false, bool fingerFixed = true) {
    engine::GameObject& object = world.CreateObject("KovaHost");
    object.SetActive(false);
    auto& host = object.AddComponent<KOVA::Kova_Thread_Behaviour>(inertia, fingerFixed);
    object.SetActive(true);
    return host;
  }

  KOVA::KOVA_Manager_Thread& manager() { return KOVA::KOVA_Manager_Thread::Instance(); }

  // Steps engine frames until `condition` holds (bounded).
  bool FrameUntil(const std::function<bool()>& condition) {
    return kova_test::FrameUntil(world, condition);
  }

  // Host started, the engine step has seen the dongle, and the worker has run a whole cycle
  // while connected.
  KOVA::Kova_Thread_Behaviour& StartConnected(bool inertia = false) {
    KOVA::Kova_Thread_Behaviour& host = StartHost(inertia);
    EXPECT_TRUE(FrameUntil([&] { return manager().IsConected(); }));
    EXPECT_TRUE(WaitCycles(2));
    return host;
  }

  // Waits until the worker has completed `n` more cycles (no engine frames are stepped).
  bool WaitCycles(uint64_t n) { return kova_test::WaitWorkerCycles(n); }

  // Parks the worker by clearing the connected flag (as long as no engine frame is stepped,
  // nothing sets it back): what a test queues meanwhile is first seen by the cycle after the
  // flag is set again.
  void ParkWorker() {
    manager().SetIsConected(false);
    ASSERT_TRUE(WaitCycles(2));  // the cycle under way has ended and a parked one followed
  }

  kova_test::ScratchFolder scratch;
  engine::World world;
};

}  // namespace session_test

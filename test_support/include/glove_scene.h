// A small engine scene with a glove session on the simulated library, stepped with a fixed
// frame time, and frame records built from scene Euler angles.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "frame_waits.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_session_support.h"
#include "kova_sim_control.h"
#include "scratch_folder.h"
#include "sim_support.h"

namespace hands_test {

constexpr float kFrameTime = 1.0f / 90.0f;  // engine frame (s)

using BoneEulers = std::array<glm::vec3, KOVA_GLOVE_BONE_COUNT>;

// A frame whose bones convert to `scene` Euler angles (degrees). The library's triple (a, b, c)
// reads as (b, -a, -c) in scene axes, so a = -y, b = x, c = -z. With `positions` the frame
// carries a position per bone.
inline GloveBVHData MakeFrame(GloveMod glove, const BoneEulers& scene,
                              const BoneEulers* positions = nullptr) {
  static int32_t index = 0;
  GloveBVHData f = kova_sim::MakeFrame(glove, positions != nullptr ? 1 : 0, ++index);
  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    const glm::vec3& e = scene[static_cast<size_t>(i)];
    const int k = positions != nullptr ? 3 + 6 * i : 3 + 3 * i;
    f.data[k] = -e.y;
    f.data[k + 1] = e.x;
    f.data[k + 2] = -e.z;
    if (positions != nullptr) {
      const glm::vec3& p = (*positions)[static_cast<size_t>(i)];
      f.data[6 * i] = p.x;
      f.data[6 * i + 1] = p.y;
      f.data[6 * i + 2] = p.z;
    }
  }
  return f;
}

inline bool QueueFrame(const GloveBVHData& frame) {
  return kovaSim_QueueFrame(&frame) == 1;
}

// Same rotation (a quaternion and its negation are one rotation).
inline bool SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
  return std::abs(glm::dot(a, b)) > 1.0f - tolerance;
}

inline bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-5f) {
  return glm::length(a - b) < tolerance;
}

// Per test: a clean simulator (manual clock, no automatic frames, drift or events), a clean
// session and calibration state, files in a scratch folder, and a World with a fixed frame
// time. The session host is added by Connect().
class GloveScene : public ::testing::Test {
 protected:
  void SetUp() override {
    kova_test::ResetQuietSimulator();
    engine::Application::SetPersistentDataPath(scratch.str() + "/persistent");
    engine::Application::SetUserAppDataPath(scratch.str() + "/appdata");
    kova_test::ResetGloveSession();
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(kFrameTime);
  }

  void TearDown() override {
    world.reset();
    kova_test::ResetGloveSession();
    kovaSim_Reset();
    engine::Application::ResetForTests();
  }

  // Adds the session host (it connects when it wakes) and steps until the dongle reads as
  // connected. The host is created first, so its engine step runs before later components.
  KOVA::Kova_Thread_Behaviour& AddSessionHost(bool inertia = false) {
    auto& host = world->CreateObject("Session").AddComponent<KOVA::Kova_Thread_Behaviour>(inertia);
    return host;
  }
  void Connect(bool inertia = false) {
    AddSessionHost(inertia);
    ASSERT_TRUE(StepUntil([] {
      auto* m = KOVA::KOVA_Manager_Thread::Existing();
      return m != nullptr && m->IsConected();
    })) << "the simulated dongle never became available";
  }
  KOVA::KOVA_Manager_Thread& manager() { return KOVA::KOVA_Manager_Thread::Instance(); }

  // Steps the engine one fixed frame at a time until `done` holds, giving the session worker
  // (17 ms cycles) real time between frames. The bound is generous for sanitizer builds; the
  // result never depends on how fast the machine is, only whether the condition is reached.
  template <class Pred>
  bool StepUntil(Pred done, std::chrono::seconds bound = kova_test::kPatience) {
    return kova_test::FrameUntil(*world, done, bound);
  }

  // Steps until the session worker has run at least `cycles` more full cycles (each reads the
  // device status once), so anything queued before has reached the library.
  bool StepWorkerCycles(int cycles) {
    const uint64_t start = kovaSim_CallCount("readDeviceStatus");
    return StepUntil([&] { return kovaSim_CallCount("readDeviceStatus") >= start + cycles + 1; });
  }

  kova_test::ScratchFolder scratch;
  std::unique_ptr<engine::World> world;
};

}  // namespace hands_test

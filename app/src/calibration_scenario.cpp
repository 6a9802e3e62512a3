/*
 * Plays the user of the calibration scene without a headset: it sets head and controller poses,
 * steps the engine world frame by frame and reads back what the scene shows. SimulatorLink looks
 * up the simulator's clock and sensor controls in the glove library the session has loaded, and
 * ScenarioDriver uses them to keep simulated time level with the world's. SceneView is a snapshot
 * of the menu, panels, progress and gloves, taken between frames so that a caller can wait for a
 * change. Glove data comes from a separate session worker, which the driver lets catch up at
 * intervals.
 */
#include "app/calibration_scenario.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pose_provider.h"
#include "engine/sprite_renderer.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_state_names.h"
#include "kova_glove.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_eye_raycaster.h"
#include "vr_menu/gaze/vr_interactive_item.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

namespace {

// Where the user stands and holds the hands (tracking space, metres).
constexpr glm::vec3 kHeadPosition{0.0f, 1.6f, 0.0f};
// The hands mirror each other about x = 0, 0.55 m below the head and 0.35 m ahead of it, +z being
// forward.
constexpr glm::vec3 kLeftControllerPosition{-0.18f, 1.05f, 0.35f};
constexpr glm::vec3 kRightControllerPosition{0.18f, 1.05f, 0.35f};
// Frames between two waits for the session worker (a tenth of a second at 90 frames/s).
constexpr int kFramesPerWorkerSync = 9;
// Real time allowed for one worker cycle before the driver stops waiting for it.
constexpr auto kWorkerPatience = std::chrono::seconds(5);

// Takes the first object in list order whose own flag is on, whatever its parents' state; empty
// references are skipped, and with none active the name is empty.
std::string ActiveName(const std::vector<engine::Ref<engine::GameObject>>& items) {
  for (const auto& item : items) {
    if (engine::GameObject* o = item.get(); o && o->activeSelf()) return o->name();
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------------------------

SimulatorLink SimulatorLink::Open() {
  SimulatorLink link;
  // The very library the session talks to.
  void* library = nullptr;
  try {
    library = KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError&) {
    return link;  // the session reports the failure itself
  }
  link.SetManualClock =
      reinterpret_cast<void (*)(int32_t)>(dlsym(library, "kovaSim_SetManualClock"));
  link.AdvanceTime = reinterpret_cast<void (*)(double)>(dlsym(library, "kovaSim_AdvanceTime"));
  link.SetCalibrationSeconds =
      reinterpret_cast<void (*)(double)>(dlsym(library, "kovaSim_SetCalibrationSeconds"));
  link.SetStatusDrift =
      reinterpret_cast<void (*)(int32_t)>(dlsym(library, "kovaSim_SetStatusDrift"));
  link.SetSensorModule = reinterpret_cast<int32_t (*)(uint32_t, const SensorModuleStatus*)>(
      dlsym(library, "kovaSim_SetSensorModule"));
  // One absent entry point is enough to leave the link unavailable, and the driver then paces its
  // frames in real time.
  link.available = link.SetSensorModule && link.SetManualClock && link.AdvanceTime &&
                   link.SetCalibrationSeconds && link.SetStatusDrift;
  // The handle stays open for the life of the process, like the session's own.
  return link;
}

// ---------------------------------------------------------------------------------------------

SceneView SceneView::Read(const CalibrationScene& scene) {
  SceneView view;
  auto* menu = scene.menu.get();
  // A missing menu reads as closed, the same as one that has reached its exit state.
  view.menuPage = !menu || menu->State() == KOVA::VRCalibration::MenuState::Exit
                      ? "closed"
                      : ActiveName(menu->m_StateItems);
  if (auto* calibration = scene.calibration.get();
      calibration && calibration->gameObject().activeInHierarchy()) {
    view.calibrationPanel = ActiveName(calibration->m_StateItems);
  }
  if (engine::GameObject* countdown = scene.Object("CalibrationCountDown");
      countdown && countdown->activeInHierarchy()) {
    if (auto* renderer = countdown->GetComponent<engine::SpriteRenderer>()) {
      const std::string& sprite = renderer->sprite.name;
      // Accepts only the nine letters of "CountDown" plus one more character, so "CountDown3"
      // gives '3' - '0' = 3 and any other sprite leaves the digit as it was.
      if (sprite.rfind("CountDown", 0) == 0 && sprite.size() == 10)
        view.countdownDigit = sprite[9] - '0';
    }
  }
  auto shown = [&scene](const char* name) {
    engine::GameObject* o = scene.Object(name);
    return o && o->activeInHierarchy();
  };
  view.saveOutcome = shown("FinishSaved") ? "saved" : shown("FinishSaveFailed") ? "failed" : "";
  const char* bars[3] = {"VPoseProgress", "BPoseProgress", "PPoseProgress"};
  for (int i = 0; i < 3; ++i) {
    if (engine::GameObject* bar = scene.Object(bars[i])) {
      // The bar's horizontal scale is its share done, rounded to a whole percent: 0.256 gives 26.
      view.progress[i] = static_cast<int>(std::lround(bar->transform().localScale().x * 100.0f));
    }
  }
  if (engine::GameObject* ring = scene.Object("Ring"); ring && ring->activeInHierarchy()) {
    view.ringFill = scene.radial ? scene.radial->Fill() : 0.0f;
  }
  if (auto* eye = scene.eye.get()) {
    if (auto* item = eye->CurrentInteractible()) view.gazedButton = item->gameObject().name();
  }
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();
  std::ostringstream gloves;
  // Battery and magnetic state mean something only while the glove is there.
  auto glove = [&gloves](const char* side, bool available, KOVA::PowerLevel power,
                         KOVA::MagneticStatus magnetic) {
    gloves << side << " glove ";
    if (!available) {
      gloves << "not available";
      return;
    }
    gloves << "available, battery " << detail::LowerCase(detail::PowerLevelName(power))
           << ", magnetic " << detail::LowerCase(detail::MagneticStatusName(magnetic));
  };
  glove("left", status.IsLeftGloveAvailable(), status.LeftPower(), status.LeftMagneticStatus());
  gloves << "; ";
  glove("right", status.IsRightGloveAvailable(), status.RightPower(), status.RightMagneticStatus());
  view.gloves = gloves.str();
  return view;
}

// ---------------------------------------------------------------------------------------------

ScenarioDriver::ScenarioDriver(engine::World& world, SimulatorLink link, float frameTime)
    : world_(world), link_(link), frameTime_(frameTime) {
  // The world must advance by exactly the step Frame gives the simulator, or the two clocks would
  // drift apart.
  world_.SetFixedFrameTime(frameTime_);
}

double ScenarioDriver::time() const {
  return world_.time().sinceStart();
}

void ScenarioDriver::Frame() {
  if (!link_.available) {
    // A real glove library keeps its own time: run the frames at their real pace.
    const auto start = std::chrono::steady_clock::now();
    world_.Frame();
    // Sleeps only for what is left of the frame time; a frame that took longer is followed at once
    // by the next.
    std::this_thread::sleep_until(start + std::chrono::duration<double>(frameTime_));
    return;
  }
  link_.AdvanceTime(frameTime_);
  world_.Frame();
  // The count is taken on every simulated frame, and the wait below is reached on each ninth one,
  // until the worker is given up.
  if (++framesSinceSync_ < kFramesPerWorkerSync || workerLost_) return;
  framesSinceSync_ = 0;
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  // Without a running worker the cycle count would not move and the wait would use up its whole
  // patience.
  if (!manager || !manager->IsWorkerRunning()) return;
  // One cycle beyond the present count: at 41 the driver waits until it reads 42.
  const uint64_t target = manager->WorkerCycles() + 1;
  const auto deadline = std::chrono::steady_clock::now() + kWorkerPatience;
  while (manager->WorkerCycles() < target) {
    if (std::chrono::steady_clock::now() > deadline) {
      engine::Log::Error(
          "The glove session worker did not finish a cycle within 5 s; no longer waiting for it.");
      // Stays set for this driver's life, as otherwise every ninth frame could stall for another 5
      // s.
      workerLost_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The condition is tested before the first frame and after each one, so it can succeed without a
// frame, and even a zero or negative limit gets one test. The limit counts scene seconds, not real
// ones.
bool ScenarioDriver::FramesUntil(const std::function<bool()>& done, float limit) {
  const double end = time() + limit;
  while (!done()) {
    if (time() >= end) return false;
    Frame();
  }
  return true;
}

void ScenarioDriver::Run(float seconds) {
  // Stopping half a frame early keeps rounding in the summed time from adding a frame: 0.5 s at 90
  // frames/s ends at 0.4944 s, which 44 frames (0.4889 s) fall short of and 45 pass.
  const double end = time() + seconds - frameTime_ * 0.5;
  while (time() < end) Frame();
}

void ScenarioDriver::LookAt(const glm::vec3& target) {
  // The target must differ from the head position, since a zero vector has no direction to
  // normalize.
  const glm::vec3 d = glm::normalize(target - kHeadPosition);
  const float yaw = std::atan2(d.x, d.z);
  // The gaze runs 5 degrees below the centre of view: pitch the head 5 degrees less.
  const float pitch = std::asin(-d.y) - glm::radians(5.0f);
  engine::Pose pose;
  pose.position = kHeadPosition;
  // Pitch is applied first, about the head's own sideways axis, and yaw then turns the result
  // about the vertical, so the head never rolls. Positive pitch looks down, hence the negated
  // height above.
  pose.rotation =
      glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  world_.poseProvider().SetPose(engine::TrackedDevice::kHead, pose);
}

void ScenarioDriver::HoldHandsStill() {
  engine::Pose left, right;
  left.position = kLeftControllerPosition;
  right.position = kRightControllerPosition;
  world_.poseProvider().SetPose(engine::TrackedDevice::kLeftController, left);
  world_.poseProvider().SetPose(engine::TrackedDevice::kRightController, right);
}

}  // namespace kova_app

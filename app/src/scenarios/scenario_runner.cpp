#include "app/scenarios/scenario_runner.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <thread>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "app/cli/stop_signal.h"
#include "engine/pose_provider.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace kova_app {

namespace {

// Where the user stands and holds the hands (tracking space, metres).
constexpr glm::vec3 kHeadPosition{0.0f, 1.6f, 0.0f};
constexpr glm::vec3 kLeftControllerPosition{-0.18f, 1.05f, 0.35f};
constexpr glm::vec3 kRightControllerPosition{0.18f, 1.05f, 0.35f};
// Real time allowed for one worker cycle before the driver stops waiting for it.
constexpr auto kWorkerPatience = std::chrono::seconds(5);

}  // namespace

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
  link.SetFrameRate = reinterpret_cast<void (*)(double)>(dlsym(library, "kovaSim_SetFrameRate"));
  link.Reset = reinterpret_cast<void (*)()>(dlsym(library, "kovaSim_Reset"));
  link.available = link.SetSensorModule && link.SetManualClock && link.AdvanceTime &&
                   link.SetCalibrationSeconds && link.SetStatusDrift;
  // The handle stays open for the life of the process, like the session's own.
  return link;
}

bool OpenScenarioLink(std::string_view scene, float frameTime, std::ostream& out, std::ostream& err,
                      SimulatorLink& link) {
  try {
    KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError& e) {
    err << "kova_app: the glove library could not be loaded: " << e.what() << '\n';
    return false;
  }
  link = SimulatorLink::Open();
  out << "kova_app: scene \"" << scene << "\" with "
      << (link.available ? "the simulated gloves"
                         : "the glove library " + KOVA::KOVA_Device::LibraryFileName())
      << ", " << std::setprecision(3) << 1.0f / frameTime << " frames per second\n"
      << std::defaultfloat;
  if (link.available) {
    link.SetManualClock(1);
    link.SetStatusDrift(0);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {
std::function<void(engine::World&)>& WorldHook() {
  static std::function<void(engine::World&)> hook;
  return hook;
}
}  // namespace

void SetScenarioWorldHook(std::function<void(engine::World&)> hook) {
  WorldHook() = std::move(hook);
}

void ShowWorldToScenarioHook(engine::World& world) {
  if (WorldHook()) WorldHook()(world);
}

ScenarioDriver::ScenarioDriver(engine::World& world, SimulatorLink link, float frameTime)
    : world_(world), link_(link), frameTime_(frameTime) {
  world_.SetFixedFrameTime(frameTime_);
  if (WorldHook()) WorldHook()(world_);
}

double ScenarioDriver::time() const {
  return world_.time().sinceStart();
}

void ScenarioDriver::Frame() {
  // The program's tests stop a scripted command after a given frame, as Ctrl-C would.
  static const std::function<void()> countForTest =
      TestInterruptCounter("KOVA_TEST_SIGINT_AFTER_FRAMES");
  if (stopRequested) countForTest();
  if (beforeFrame) beforeFrame(world_);
  StepFrame();
  if (afterFrame) afterFrame(world_);
}

void ScenarioDriver::StepFrame() {
  if (!link_.available) {
    // A real glove library keeps its own time: run the frames at their real pace.
    const auto start = std::chrono::steady_clock::now();
    world_.Frame();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(frameTime_));
    return;
  }
  link_.AdvanceTime(frameTime_);
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  if (manager && !workerLost_) {
    // In lock-step with the worker: every engine frame wakes it and waits for its whole cycle,
    // so the glove frames the simulator made for this frame are taken in this frame, however
    // busy the machine is (a sanitizer build), and a run gives the same events every time. The
    // worker runs only when asked, so no frame waits for its time-out.
    manager->engineWaitLimitUs =
        std::chrono::duration_cast<std::chrono::microseconds>(kWorkerPatience).count();
    manager->workerWait = KOVA::WorkerWait::OnDemand;
  }
  const uint64_t missedBefore = manager ? manager->MissedWorkerWakes() : 0;
  world_.Frame();
  if (manager && !workerLost_ && manager->MissedWorkerWakes() != missedBefore) {
    engine::Log::Error(
        "The glove session worker did not finish a cycle within 5 s; no longer waiting for it.");
    workerLost_ = true;
    // From here the worker keeps its own pace and the engine takes what it has read.
    manager->workerWait = KOVA::WorkerWait::LowLatency;
    manager->engineWaitLimitUs = 1000;
  }
}

bool ScenarioDriver::FramesUntil(const std::function<bool()>& done, float limit) {
  const double end = time() + limit;
  while (!done()) {
    if (time() >= end || Stopped()) return false;
    Frame();
  }
  return true;
}

void ScenarioDriver::Run(float seconds) {
  const double end = time() + seconds - frameTime_ * 0.5;
  while (time() < end && !Stopped()) Frame();
}

void ScenarioDriver::LookAt(const glm::vec3& target) {
  const glm::vec3 d = glm::normalize(target - kHeadPosition);
  const float yaw = std::atan2(d.x, d.z);
  // The gaze runs 5 degrees below the centre of view: pitch the head 5 degrees less.
  const float pitch = std::asin(-d.y) - glm::radians(5.0f);
  engine::Pose pose;
  pose.position = kHeadPosition;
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

void CloseGloveSession() {
  KOVA::KOVA_Manager_Thread* m = KOVA::KOVA_Manager_Thread::Existing();
  if (m == nullptr) return;
  try {
    m->RequestCloseConnect();
  } catch (const std::exception&) {
    // The library cannot be reached; the worker is stopped all the same.
  }
}

// ---------------------------------------------------------------------------------------------

std::ostream& ProgressLines::Line() {
  out_ << '[' << std::fixed << std::setprecision(2) << std::setw(7) << time_ << " s] ";
  return out_;
}

ScenarioLog::ScenarioLog(std::ostream& err, bool showRoutine)
    : err_(err), showRoutine_(showRoutine), echoBefore_(engine::Log::EchoToStderr()) {
  // Room for a frame's lines, so that the lines of a frame find their strings ready.
  for (std::vector<Entry>* list : {&pending_, &flushing_}) {
    list->resize(16);
    for (Entry& e : *list) e.text.reserve(200);
  }
  engine::Log::SetEchoToStderr(false);
  engine::Log::AddLineListener(this, "scenario",
                               [this](const engine::LogLine& line) { Add(line); });
}

ScenarioLog::~ScenarioLog() {
  engine::Log::RemoveLineListener(this, "scenario");
  Flush();
  engine::Log::SetEchoToStderr(echoBefore_);
}

void ScenarioLog::Add(const engine::LogLine& line) {
  if (line.routine() && !showRoutine_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Written over the strings of earlier lines: a line logged in a frame allocates nothing once
  // they have grown to fit.
  if (pendingCount_ == pending_.size()) pending_.emplace_back();
  Entry& entry = pending_[pendingCount_++];
  entry.information = line.level == engine::LogLevel::kInfo;
  entry.text.clear();
  engine::FormatLogLine(entry.text, line, engine::Log::SceneTime());
}

void ScenarioLog::Flush(ProgressLines* progress) {
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flushing_.swap(pending_);
    count = pendingCount_;
    pendingCount_ = 0;
  }
  for (size_t i = 0; i < count; ++i) {
    const Entry& entry = flushing_[i];
    if (!entry.information) {
      err_ << entry.text << '\n';
    } else if (progress) {
      progress->Out() << entry.text << '\n';
    }
  }
}

// ---------------------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress,
                               std::ostream& err, std::string what, float timeLimit)
    : driver_(driver),
      log_(log),
      progress_(progress),
      err_(err),
      what_(std::move(what)),
      timeLimit_(timeLimit),
      deadline_(driver.time() + timeLimit) {}

void ScenarioRunner::Observe() {
  Stamp();
  log_.Flush(&progress_);
  Look();
}

bool ScenarioRunner::until(const std::function<bool()>& done, float limit) {
  return driver_.FramesUntil(
      [&] {
        Observe();
        return done();
      },
      std::min<float>(limit, static_cast<float>(deadline_ - driver_.time())));
}

bool ScenarioRunner::fail(const std::string& step) {
  log_.Flush(&progress_);
  if (driver_.Stopped()) {
    err_ << "kova_app: " << what_ << " was stopped before it completed (" << Describe()
         << ", after " << std::fixed << std::setprecision(1) << driver_.time() << " s)\n";
    return false;
  }
  err_ << "kova_app: " << what_ << " did not complete: " << step << " (";
  if (driver_.time() >= deadline_) {
    err_ << "the time limit of " << std::defaultfloat << timeLimit_ << " s ran out; ";
  }
  err_ << Describe() << ", after " << std::fixed << std::setprecision(1) << driver_.time()
       << " s)\n";
  return false;
}

}  // namespace kova_app

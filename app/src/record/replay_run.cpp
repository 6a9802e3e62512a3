// A recording played: the scene it was recorded in, driven by its frames, poses and input, with
// the glove session answered by libKovaGloveReplay.
#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/record/replay.h"
#include "app/record/session_recording.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "app/scenes/calibration_scene.h"
#include "app/scenes/table_scene.h"
#include "engine/application.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "output/output_file.h"
#include "recorder/recording.h"

namespace kova_app {

namespace {

constexpr const char* kReplayLibrary = "libKovaGloveReplay.so";
// Real time allowed for one worker cycle, as in the scripted runs.
constexpr int64_t kWorkerPatienceUs = 5'000'000;

// The input of each frame as it was recorded.
class RecordedInput : public engine::InputSource {
 public:
  // Keeps a pointer, not a copy: the frame has to stay in place until the next Set.
  void Set(const kova_rec::EngineFrameRecord& frame) { frame_ = &frame; }
  void Sample(engine::InputState& state, double) override {
    // Until a first frame is set, the state is left as the engine passed it.
    if (frame_ == nullptr) return;
    state.keys = decltype(state.keys)(frame_->keys);
    state.pointerHeld = frame_->pointerHeld != 0;
    state.pointerPosition = {frame_->pointer[0], frame_->pointer[1]};
  }

 private:
  const kova_rec::EngineFrameRecord* frame_ = nullptr;
};

engine::Pose PoseOf(const kova_rec::PoseRecord& p) {
  engine::Pose pose;
  pose.tracked = p.tracked != 0;
  pose.position = {p.position[0], p.position[1], p.position[2]};
  // glm's constructor takes w first, so the record holds the rotation in the order w, x, y, z.
  pose.rotation = glm::quat(p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]);
  return pose;
}

// Compares whole words split at white space, so "--inertia" is not found inside a longer option.
bool CommandHas(const std::string& command, const std::string& word) {
  std::istringstream words(command);
  for (std::string w; words >> w;) {
    if (w == word) return true;
  }
  return false;
}

// Entry points of the replay library; they may be called once OpenReplayLibrary has returned true.
struct ReplayLibrary {
  int32_t (*Open)(const char*, char*, uint32_t) = nullptr;
  void (*BeginFrame)(int64_t) = nullptr;
  uint64_t (*Unanswered)() = nullptr;
  void (*SetFingerNoise)(float, uint32_t) = nullptr;
};

// The wrist tremor of a perturbation, per controller and axis.
class Tremor {
 public:
  explicit Tremor(const ReplayPerturbation& p) : p_(p) {
    // The seed fixes the six phases, so a replay with the same seed shakes in the same way. There
    // are three for each controller, one per axis, which keeps the axes from moving in step.
    std::mt19937 random(p.seed);
    std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
    for (float& f : phases_) f = phase(random);
  }
  // Controller 0 uses phases 0 to 2 and controller 1 phases 3 to 5. With 0.002 m at 8 Hz each axis
  // swings 2 mm either way, and a quarter of a cycle takes 0.03125 s.
  glm::vec3 At(int controller, double t) const {
    // Written as a negation so that NaN, too, gives no tremor.
    if (!(p_.tremorMetres > 0.0f)) return glm::vec3(0.0f);
    const float a = 6.2831853f * p_.tremorHz * static_cast<float>(t);
    const float* ph = &phases_[static_cast<size_t>(3 * controller)];
    return p_.tremorMetres *
           glm::vec3(std::sin(a + ph[0]), std::sin(a + ph[1]), std::sin(a + ph[2]));
  }

 private:
  ReplayPerturbation p_;
  std::array<float, 6> phases_{};
};

// Loads the replay library as the session's glove library; false with `error` when it cannot.
bool OpenReplayLibrary(const std::string& file, ReplayLibrary& lib, std::string& error) {
  // Has to come before the handle is asked for, so that the name is in place when the library is
  // loaded. The 1 overwrites a value already in the environment.
  setenv(KOVA::KOVA_Device::kLibraryVariable, kReplayLibrary, 1);
  void* handle = nullptr;
  try {
    handle = KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError& e) {
    error = e.what();
    return false;
  }
  lib.Open =
      reinterpret_cast<int32_t (*)(const char*, char*, uint32_t)>(dlsym(handle, "kovaReplay_Open"));
  lib.BeginFrame = reinterpret_cast<void (*)(int64_t)>(dlsym(handle, "kovaReplay_BeginFrame"));
  lib.Unanswered = reinterpret_cast<uint64_t (*)()>(dlsym(handle, "kovaReplay_Unanswered"));
  lib.SetFingerNoise =
      reinterpret_cast<void (*)(float, uint32_t)>(dlsym(handle, "kovaReplay_SetFingerNoise"));
  // dlsym gives null for a name the library lacks, so a different library under this name is
  // refused here instead of crashing at the first call.
  if (!lib.Open || !lib.BeginFrame || !lib.Unanswered || !lib.SetFingerNoise) {
    error = std::string(kReplayLibrary) + " is not the replay library";
    return false;
  }
  // Starts as an empty string, so error is well formed even if Open writes no reason.
  char why[1024] = "";
  if (!lib.Open(file.c_str(), why, sizeof why)) {
    error = why;
    return false;
  }
  return true;
}

}  // namespace

// Everything that can be refused is checked first, each failure ending with status 1: the
// recording, its scene, the trace file's path, the library and the data folder. Then the world is
// wired to the recorded input and poses and stepped once per recorded frame, with the recorded
// time steps. The trace is collected on the way and written at the end.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  kova_rec::Recording recording;
  std::string error;
  if (!kova_rec::ReadRecording(options.file, recording, error, false)) {
    err << "replay: " << error << '\n';
    return 1;
  }
  const std::string scene = recording.scene();
  if (scene.empty() || recording.frames.empty()) {
    err << "replay: " << options.file
        << " holds no scene: the recording ended before its first scene was loaded\n";
    return 1;
  }
  if (scene != kCalibrationSceneName && scene != kTableSceneName) {
    err << "replay: " << options.file << " is a recording of the scene \"" << scene
        << "\", which kova_app does not have\n";
    return 1;
  }
  if (!options.traceFile.empty()) {
    // Asked before the play, so a bad path does not cost a whole replay.
    if (const std::string problem = OutputFileProblem(options.traceFile); !problem.empty()) {
      err << "replay: cannot write the trace file " << options.traceFile << ": " << problem << '\n';
      return 1;
    }
  }
  ReplayLibrary library;
  if (!OpenReplayLibrary(options.file, library, error)) {
    err << "replay: " << error << '\n';
    return 1;
  }
  // Never the persistent folder itself: a replay must not replace the calibration of real
  // gloves with the recorded one.
  const std::string folder = EnterScenarioDataFolder(
      options.dataFolder.empty() ? engine::Application::persistentDataPath() + "/replay"
                                 : options.dataFolder,
      "replay", err);
  if (folder.empty()) return 1;

  ScenarioLog log(err, false);
  engine::World world;
  CalibrationSceneOptions calibrationOptions;
  // The option is recovered from the recorded command line, so that the calibration scene is set
  // up as it was in the recorded run.
  calibrationOptions.inertia = CommandHas(recording.meta["command"], "--inertia");
  RegisterCalibrationScene(world, calibrationOptions);
  RegisterTableScene(world, TableSceneOptions{});
  auto input = std::make_shared<RecordedInput>();
  world.SetInputSource(input);
  // The frame being played. The pose source captures this variable by reference and so follows
  // each assignment in the loop.
  const kova_rec::EngineFrameRecord* current = nullptr;
  const ReplayPerturbation& perturbation = options.perturbation;
  library.SetFingerNoise(perturbation.fingerDegrees, perturbation.seed);
  const Tremor tremor(perturbation);
  world.poseProvider().SetSource([&current, &tremor](double t, engine::PoseProvider& poses) {
    if (current == nullptr) return;
    // The recorded poses come in the order head, left controller, right controller. The tremor
    // goes on the controllers alone.
    poses.SetPose(engine::TrackedDevice::kHead, PoseOf(current->poses[0]));
    engine::Pose left = PoseOf(current->poses[1]);
    engine::Pose right = PoseOf(current->poses[2]);
    left.position += tremor.At(0, t);
    right.position += tremor.At(1, t);
    poses.SetPose(engine::TrackedDevice::kLeftController, left);
    poses.SetPose(engine::TrackedDevice::kRightController, right);
  });
  world.SetFrameObserver(
      [&library](const engine::Time& time, const engine::InputState&, const engine::PoseProvider&) {
        // Tells the replay library which engine frame has come, so its answers can follow the
        // recording.
        library.BeginFrame(time.frameCount());
      });

  // Every application event of every table loaded, as the table scenario lists them.
  std::vector<TableEvent> trace;
  TableEventRecorder events;
  // The frames the recorded run's trace listened in; every frame when it marked none.
  const bool windowed = !recording.marks.empty();
  size_t nextMark = 0;
  bool listening = !windowed;
  // Moves the recorder's new events into the trace, dropping those outside the time range or
  // outside a listening window. It judges them by the current value of listening, so it has to run
  // before that value changes.
  auto keep = [&] {
    for (const TableEvent& e : events.events) {
      if (listening && e.time >= options.from && e.time <= options.to) trace.push_back(e);
    }
    events.events.clear();
  };
  // A mark made while frame N was the latest applies from the frame after it.
  auto passMarks = [&](int64_t frame) {
    // With a mark at frame 10, frame 10 itself still runs under the old state and frame 11 under
    // the new one. Marks are taken in order, so of several that have passed the last decides.
    while (nextMark < recording.marks.size() && recording.marks[nextMark].frame < frame) {
      listening = recording.marks[nextMark++].name == kTraceOn;
    }
  };
  world.sceneLoaded.Add(&events, "replay", [&](const std::string& name) {
    // Events of the scene before are taken over first, before the recorder is started anew or
    // stopped.
    keep();
    if (name == kTableSceneName) {
      events.Listen([&world] { return world.time().sinceStart(); });
    } else {
      events.Stop();
    }
  });

  out << "replay: " << options.file << ", scene \"" << scene << "\", " << recording.frames.size()
      << " frames\n";
  size_t nextLoad = 0;
  size_t played = 0;
  bool cut = false;
  for (const kova_rec::EngineFrameRecord& frame : recording.frames) {
    // frame.time - frame.dt is the frame's start. With --to 2, a frame from 1.99 to 2.01 is still
    // played, though keep leaves out its events later than 2; the next one starts at 2.01 and ends
    // the replay.
    if (frame.time - frame.dt > options.to) {
      cut = true;
      break;
    }
    // Loads recorded up to this frame's number happen before it is played; the loop catches
    // several that fall on one frame.
    while (nextLoad < recording.sceneLoads.size() &&
           recording.sceneLoads[nextLoad].frame <= frame.frame) {
      world.LoadScene(recording.sceneLoads[nextLoad++].name);
    }
    current = &frame;
    input->Set(frame);
    // Looked up anew for each frame, since there may be no manager yet; its settings are applied
    // as soon as one exists.
    if (KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing()) {
      // In lock-step with the worker, as the scripted runs are: one cycle per engine frame.
      manager->engineWaitLimitUs = kWorkerPatienceUs;
      manager->workerWait = KOVA::WorkerWait::OnDemand;
    }
    // Events raised by the loads above are filed under the old listening state; only then may
    // passMarks change it for this frame.
    keep();
    passMarks(frame.frame);
    world.Frame(frame.dt);
    keep();
    ++played;
    log.Flush();
    // Frames before --from are played as well, since later ones build on the state they leave;
    // they are just not shown.
    if (frame.time >= options.from && options.onFrame) options.onFrame(world);
  }
  keep();
  events.Stop();

  // The trace counts as complete only if nothing is missing at either end: the play was not cut by
  // --to, began at the start, and the recording itself was finished.
  const bool complete = !cut && options.from <= 0.0 && recording.meta["complete"] == "1";
  if (!options.traceFile.empty()) {
    if (!WriteOutputFile(options.traceFile, TraceText(trace, complete), error)) {
      err << "replay: cannot write the trace file " << options.traceFile << ": " << error << '\n';
      return 1;
    }
    out << "trace: " << trace.size() << " events written to " << options.traceFile << '\n';
  }
  out << "replay: " << played << " frames played to " << std::fixed
      << (played ? recording.frames[played - 1].time : 0.0) << std::defaultfloat << " s"
      << (recording.meta["complete"] == "1" ? "" : " (the recording stops there: it was cut off)")
      << '\n';
  // Calls without a recorded answer are reported, but the status stays 0.
  if (const uint64_t lacking = library.Unanswered(); lacking > 0) {
    out << "replay: " << lacking
        << " calls the recording lacks were answered as the glove library fails\n";
  }
  return 0;
}

}  // namespace kova_app

// What recording a session costs: one engine frame of "TableScene_1" on the simulated gloves
// at 120 frames per second per hand (both hands moving, fingers curling, both gloves' status
// drifting), in lock-step with the session worker as the scripted runs go, with the session
// recorded (every library call through the recording wrappers, the frame's clock, poses and
// input into the ring, the writer thread storing them) against the same frames of the same
// scene, same hands and same gloves, not recorded (the library called directly).
//
// BM_RecordFrame/recording:0|1 — counters: frame_us (median frame), mean_us, allocs_per_frame
// (heap allocations of the engine thread per frame).
// BM_RecordedTenMinutes — ten simulated minutes of the same session recorded at 90 engine
// frames per second: file_mb (the closed file), dropped (records lost), frames.
//
// Goals: frame_us with recording at most 0.1 ms above the frame without it, allocs_per_frame 0
// with recording, file_mb at most 50. The summary prints them side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/record/session_recording.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenes/table_scene.h"
#include "engine/pose_provider.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"
#include "recorder/entry_point_recording.h"
#include "recorder/session_recorder.h"
#include "summary_main.h"

namespace {

using kova_bench::t_allocations;
using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 90.0f;
constexpr int kFrames = 900;  // timed frames per row: ten seconds of session

struct Figures {
  double frameUs = 0, meanUs = 0, allocsPerFrame = 0;
};
std::optional<Figures> g_bare, g_recorded;
double g_fileMb = -1;

std::string ScratchFile(const char* name) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove(path);
  return path.string();
}

class RecordBench {
 public:
  RecordBench() : link_(kova_app::SimulatorLink::Open()) {
    if (!link_.available) return;
    link_.SetManualClock(1);
    link_.SetStatusDrift(1);  // battery, signal and magnetic values change as they would
    driver_.emplace(world_, link_, kFrameTime);
    kova_app::TableSceneOptions o;
    o.writeLog = false;
    world_.RegisterScene("table", [o](engine::World& w) { kova_app::BuildTableScene(w, o); });
    // Both hands circle in front of the table and their fingers keep curling and opening.
    world_.poseProvider().SetSource([](double t, engine::PoseProvider& provider) {
      const float a = static_cast<float>(t) * 2.0f;
      engine::Pose left, right;
      left.position = {-0.2f + 0.05f * std::cos(a), 1.02f + 0.03f * std::sin(a), 0.35f};
      right.position = {0.2f + 0.05f * std::sin(a), 1.02f + 0.03f * std::cos(a), 0.35f};
      provider.SetPose(engine::TrackedDevice::kLeftController, left);
      provider.SetPose(engine::TrackedDevice::kRightController, right);
    });
    const KovaSimFingerKey keys[] = {
        {0.0, {0, 0, 0, 0, 0}}, {1.0, {1, 1, 1, 1, 1}}, {2.0, {0, 0, 0, 0, 0}}};
    for (GloveMod g : {GloveMod::GM_LeftGlove, GloveMod::GM_RightGlove}) {
      kovaSim_SetFingerScript(g, keys, 3, 1);
    }
    world_.LoadScene("table");
    driver_->Frame();
    driver_->FramesUntil(
        [] {
          auto* m = KOVA::KOVA_Manager_Thread::Existing();
          return m != nullptr && m->IsConected();
        },
        10.0f);
    driver_->Run(2.0f);
  }

  bool available() const { return link_.available; }

  // Times kFrames frames, recorded into `file` or (empty) not recorded.
  Figures Run(const std::string& file, int frames = kFrames) {
    std::unique_ptr<kova_app::SessionRecording> recording;
    if (!file.empty()) {
      std::string error;
      recording = kova_app::SessionRecording::Start(file, "bench", error);
      if (!recording) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return {};
      }
      recording->recorder().SetWaitWhenFull(false);  // as a session in real time records
      recording->Attach(world_);
    }
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    long long allocations = 0;
    for (int i = 0; i < frames; ++i) {
      const long long before = t_allocations;
      const auto s = Clock::now();
      driver_->Frame();
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s).count());
      allocations += t_allocations - before;
    }
    if (recording) {
      world_.SetFrameObserver({});
      world_.sceneLoaded.RemoveAll(recording.get());
      std::string error;
      if (!recording->Finish(error)) std::fprintf(stderr, "bench: %s\n", error.c_str());
      dropped_ = recording->recorder().dropped();
      // The next row calls the library directly again.
      KOVA::KOVA_Device::SetEntryPointWrapper(nullptr);
    }
    Figures f;
    double sum = 0;
    for (double t : times) sum += t;
    f.meanUs = sum / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    f.frameUs = times[times.size() / 2];
    f.allocsPerFrame = static_cast<double>(allocations) / frames;
    return f;
  }
  uint64_t dropped() const { return dropped_; }

 private:
  engine::World world_;
  kova_app::SimulatorLink link_;
  std::optional<kova_app::ScenarioDriver> driver_;
  uint64_t dropped_ = 0;
};

RecordBench& Shared() {
  static RecordBench* bench = new RecordBench();
  return *bench;
}

void BM_RecordFrame(benchmark::State& state) {
  const bool recorded = state.range(0) != 0;
  RecordBench& b = Shared();
  if (!b.available()) {
    state.SkipWithError("needs the simulated glove library");
    return;
  }
  const std::string file = recorded ? ScratchFile("kova_bench_record_frame.db") : "";
  const Figures f = b.Run(file);
  for (auto _ : state) state.SetIterationTime(f.frameUs * 1e-6);
  (recorded ? g_recorded : g_bare) = f;
  state.counters["frame_us"] = f.frameUs;
  state.counters["mean_us"] = f.meanUs;
  state.counters["allocs_per_frame"] = f.allocsPerFrame;
  if (!file.empty()) std::filesystem::remove(file);
}
BENCHMARK(BM_RecordFrame)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_RecordedTenMinutes(benchmark::State& state) {
  RecordBench& b = Shared();
  if (!b.available()) {
    state.SkipWithError("needs the simulated glove library");
    return;
  }
  const std::string file = ScratchFile("kova_bench_ten_minutes.db");
  constexpr int kTenMinutes = 600 * 90;
  const auto start = Clock::now();
  b.Run(file, kTenMinutes);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto _ : state) state.SetIterationTime(seconds);
  g_fileMb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["file_mb"] = g_fileMb;
  state.counters["dropped"] = static_cast<double>(b.dropped());
  state.counters["frames"] = kTenMinutes;
  if (std::getenv("KOVA_BENCH_KEEP") == nullptr) std::filesystem::remove(file);
}
BENCHMARK(BM_RecordedTenMinutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void PrintSummary() {
  if (g_bare && g_recorded) {
    std::printf(
        "\nsummary: a frame of TableScene_1 with gloves at 120 fps takes %.1f us not recorded "
        "(the baseline) and %.1f us recorded: recording adds %.3f ms (goal <= 0.1 ms), "
        "%.2f allocations per frame on the engine thread (goal 0, baseline %.2f)\n",
        g_bare->frameUs, g_recorded->frameUs, (g_recorded->frameUs - g_bare->frameUs) / 1000.0,
        g_recorded->allocsPerFrame, g_bare->allocsPerFrame);
  }
  if (g_fileMb >= 0) {
    std::printf("summary: ten minutes of that session recorded take %.1f MB (goal <= 50 MB)\n",
                g_fileMb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}

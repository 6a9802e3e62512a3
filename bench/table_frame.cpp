// One engine frame of "TableScene_1" with N full items at rest on tables, against the same frame
// of the same scene built without any interaction component: the same hands, tables, bodies and
// solid colliders, the same hand paths, the same number of frames; no contact colliders, item
// triggers, items, hand states, managers or facades. Baseline and interaction scene run one
// after the other in one world of one process, on the simulated gloves in lock-step with the
// session worker (as the scenarios run), so each row compares like with like.
//
// BM_TableFrame/items:N/hands:H, H one of
//   air    both hands circle above the first table, clear of everything;
//   touch  the left hand rests around a cube, index and middle fingertips on one face, the
//          thumb away (no pinch); the right hand circles in the air;
//   pinch  the left hand carries a pinched cube in a circle above the table; the right hand
//          circles in the air.
// Counters: baseline_us (median frame without interaction components), interaction_us (median
// frame with them, less baseline_us), allocs_per_frame (heap allocations of the engine thread
// per frame of the interaction scene), load_ms and baseline_load_ms (the scene's build frame
// and its first second of frames, in which the items come to rest and report it), build_ms and
// baseline_build_ms (the build frame alone).
//
// Goals: (interaction_us at 5000 - at 1000) / (baseline_us at 5000 - at 1000) <= 1, growth
// linear to 10 000 items, load_ms at 5000 items at most twice baseline_load_ms, and
// allocs_per_frame 0 in every row. The summary prints those ratios from the rows of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/table_scene.h"
#include "engine/pose_provider.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"
#include "puppeteer/hand_puppeteer.h"
#include "summary_main.h"

namespace {

using kova_bench::t_allocations;
using kova_puppet::Side;
using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 90.0f;
constexpr int kFrames = 270;       // timed frames per scene and row: three seconds
constexpr int kSettleFrames = 90;  // the first second after the load

enum class Hands { kAir, kTouch, kPinch };
const char* const kHandsNames[] = {"air", "touch", "pinch"};

// The hand that circles in the air, 25 cm above the first table, clear of everything on it.
engine::Pose AirPose(double t, bool left) {
  const float a = static_cast<float>(t) * 2.0f;
  engine::Pose p;
  p.position = left ? glm::vec3(-0.2f + 0.05f * std::cos(a), 1.02f + 0.03f * std::sin(a), 0.35f)
                    : glm::vec3(0.2f + 0.05f * std::sin(a), 1.02f + 0.03f * std::cos(a), 0.35f);
  return p;
}

// Where the left hand is held or carried once the scripted part of its path is done.
struct LeftHold {
  bool air = true;
  bool carry = false;
  engine::Pose pose;
};

void InstallHandSource(engine::World& world, const LeftHold& hold) {
  world.poseProvider().SetSource([hold](double t, engine::PoseProvider& provider) {
    engine::Pose left = hold.air ? AirPose(t, true) : hold.pose;
    if (hold.carry) {
      const float a = static_cast<float>(t) * 2.0f;
      left.position += glm::vec3(0.04f * std::cos(a), 0.02f * std::sin(a), 0.04f * std::sin(a));
    }
    provider.SetPose(engine::TrackedDevice::kLeftController, left);
    provider.SetPose(engine::TrackedDevice::kRightController, AirPose(t, false));
  });
}

struct RowFigures {
  double frameUs = 0;
  double loadMs = 0;
  double buildMs = 0;
  double allocsPerFrame = 0;
};

class TableBench {
 public:
  TableBench() : link_(kova_app::SimulatorLink::Open()) {
    if (link_.available) {
      link_.SetManualClock(1);
      link_.SetStatusDrift(0);
    }
    kovaSim_SetAutoEventRate(0);
    driver_.emplace(world_, link_, kFrameTime);
    world_.RegisterScene("empty", [](engine::World&) {});
  }

  bool available() const { return link_.available; }

  // Loads the scene with `items` items, plays the hands into their row's pose, then times
  // kFrames frames.
  RowFigures Run(int items, bool interaction, Hands hands) {
    RowFigures f;
    // Away from any table first, so the load below builds into an empty world.
    world_.LoadScene("empty");
    driver_->Frame();
    const std::string name = (interaction ? "full" : "bare") + std::to_string(items);
    if (!world_.HasScene(name)) {
      kova_app::TableSceneOptions o;
      o.writeLog = false;
      o.interaction = interaction;
      o.extraItems = items - 6;  // with the six on the first table
      // One registration per size and kind of scene.
      world_.RegisterScene(
          name, [o, this](engine::World& w) { scene_ = kova_app::BuildTableScene(w, o); });
    }
    InstallHandSource(world_, LeftHold{});
    const auto t0 = Clock::now();
    world_.LoadScene(name);
    driver_->Frame();
    f.buildMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (int i = 0; i < kSettleFrames; ++i) driver_->Frame();
    f.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    driver_->FramesUntil(
        [] {
          auto* m = KOVA::KOVA_Manager_Thread::Existing();
          return m != nullptr && m->IsConected();
        },
        10.0f);
    // Past the two seconds after which resting bodies fall asleep: a steady scene.
    driver_->Run(2.5f);
    PlayHands(hands);

    std::vector<double> times;
    times.reserve(kFrames);
    long long allocations = 0;
    for (int i = 0; i < kFrames; ++i) {
      const long long before = t_allocations;
      const auto s = Clock::now();
      driver_->Frame();
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s).count());
      allocations += t_allocations - before;
    }
    std::sort(times.begin(), times.end());
    f.frameUs = times[times.size() / 2];
    f.allocsPerFrame = static_cast<double>(allocations) / kFrames;
    stage_.reset();
    return f;
  }

  const kova_app::TableScene& scene() const { return scene_; }

 private:
  // The scripted part of the row's hand paths, then the hands held or carried by the source.
  void PlayHands(Hands hands) {
    if (hands == Hands::kAir) return;
    stage_ = std::make_unique<kova_app::TableStage>(world_, *driver_, scene_);
    kova_puppet::HandPuppeteer& p = stage_->puppeteer();
    const kova_puppet::Target cube = stage_->TargetOf(kova_app::kCube5);
    kova_puppet::HandPath path =
        hands == Hands::kTouch
            ? p.ReachAndClose(Side::kLeft, cube, p.ThumbAway(p.Grasp(0.05f)))
            : p.Pinch(Side::kLeft, cube, kova_puppet::HandPuppeteer::Rest(Side::kLeft));
    if (hands == Hands::kPinch) {
      kova_puppet::WristPose lifted = path.endWrist();
      lifted.position += glm::vec3(0.f, 0.2f, 0.f);
      path.MoveTo(lifted, 1.0).Mark("lifted").Hold(1e6);
    }
    stage_->player().Play(Side::kLeft, path);
    stage_->RunTo(Side::kLeft, hands == Hands::kTouch ? "closed" : "lifted");
    const kova_puppet::WristPose held =
        stage_->player().Sample(Side::kLeft, world_.time().sinceStart());
    LeftHold hold;
    hold.air = false;
    hold.carry = hands == Hands::kPinch;
    hold.pose.position = held.position;
    hold.pose.rotation = held.rotation;
    InstallHandSource(world_, hold);
    driver_->Run(0.5f);
  }

  engine::World world_;
  kova_app::SimulatorLink link_;
  std::optional<kova_app::ScenarioDriver> driver_;
  kova_app::TableScene scene_;
  std::unique_ptr<kova_app::TableStage> stage_;
};

TableBench& Shared() {
  static TableBench* bench = new TableBench();
  return *bench;
}

struct Row {
  RowFigures bare, full;
};
std::map<std::pair<int, int>, Row>& Rows() {
  static std::map<std::pair<int, int>, Row> rows;
  return rows;
}

void BM_TableFrame(benchmark::State& state, int items, Hands hands) {
  TableBench& b = Shared();
  if (!b.available()) {
    state.SkipWithError("needs the simulated glove library");
    return;
  }
  Row row;
  row.bare = b.Run(items, false, hands);
  row.full = b.Run(items, true, hands);
  for (auto _ : state) {
    // The frames were timed above, both scenes in turn; the row's time is the median frame of
    // the interaction scene.
    state.SetIterationTime(row.full.frameUs * 1e-6);
  }
  Rows()[{items, static_cast<int>(hands)}] = row;
  state.counters["baseline_us"] = row.bare.frameUs;
  state.counters["interaction_us"] = row.full.frameUs - row.bare.frameUs;
  state.counters["allocs_per_frame"] = row.full.allocsPerFrame;
  state.counters["load_ms"] = row.full.loadMs;
  state.counters["baseline_load_ms"] = row.bare.loadMs;
  state.counters["build_ms"] = row.full.buildMs;
  state.counters["baseline_build_ms"] = row.bare.buildMs;
}

// Named BM_TableFrame/items:N/hands:H, H the hands' activity by name.
const bool kRowsRegistered = [] {
  for (int n : {10, 100, 1000, 5000, 10000}) {
    for (int h = 0; h < 3; ++h) {
      const std::string name =
          "BM_TableFrame/items:" + std::to_string(n) + "/hands:" + kHandsNames[h];
      benchmark::RegisterBenchmark(name.c_str(), BM_TableFrame, n, static_cast<Hands>(h))
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

void PrintSummary() {
  const auto& rows = Rows();
  for (int h = 0; h < 3; ++h) {
    auto at = [&](int n) -> const Row* {
      auto it = rows.find({n, h});
      return it == rows.end() ? nullptr : &it->second;
    };
    const Row* r1 = at(1000);
    const Row* r5 = at(5000);
    const Row* r10 = at(10000);
    if (r1 == nullptr || r5 == nullptr) continue;
    auto share = [](const Row& r) { return r.full.frameUs - r.bare.frameUs; };
    const double ratio = (share(*r5) - share(*r1)) / (r5->bare.frameUs - r1->bare.frameUs);
    std::printf(
        "\nsummary hands:%s: per extra idle item the interaction layer costs %.2f x the frame "
        "without interaction components (goal <= 1); loading 5000 items %.2f x the load "
        "without them (goal <= 2)",
        kHandsNames[h], ratio, r5->full.loadMs / r5->bare.loadMs);
    if (r10 != nullptr) {
      std::printf("; interaction share 1000 -> 5000 -> 10000 items: %.0f -> %.0f -> %.0f us",
                  share(*r1), share(*r5), share(*r10));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}

// One engine frame of "TableScene_1" with both hands moving in the air above 100 full items at
// rest on tables, against the same frame of the same scene built without any interaction
// component (the same hands, bodies and solid colliders; no contact colliders, item triggers,
// items, hand states or managers). Both run on the simulated gloves in one process, one after
// the other in one world: the glove host survives the scene load.
//
// Goals: the interaction layer adds at most 0.5 ms per frame, and a steady frame allocates
// nothing while the hands move without touching anything. Also reported: the heap allocations
// of one interaction message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "app/table_scene.h"
#include "engine/pose_provider.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "kova_sim_control.h"
#include "summary_main.h"

namespace {

using kova_bench::g_allocations;
using kova_bench::t_allocations;

constexpr int kExtraItems = 94;  // with the six on the first table: 100 full items
constexpr float kFrameTime = 1.0f / 90.0f;

// The hands circle 25 cm above the first table, clear of everything on it.
void MoveHands(double t, engine::PoseProvider& provider) {
  const float a = static_cast<float>(t) * 2.0f;
  engine::Pose left, right;
  left.position = {-0.2f + 0.05f * std::cos(a), 1.02f + 0.03f * std::sin(a), 0.35f};
  right.position = {0.2f + 0.05f * std::sin(a), 1.02f + 0.03f * std::cos(a), 0.35f};
  provider.SetPose(engine::TrackedDevice::kLeftController, left);
  provider.SetPose(engine::TrackedDevice::kRightController, right);
}

class TableWorld {
 public:
  TableWorld() {
    world.SetFixedFrameTime(kFrameTime);
    for (bool interaction : {false, true}) {
      kova_app::TableSceneOptions o;
      o.writeLog = false;
      o.interaction = interaction;
      o.extraItems = kExtraItems;
      world.RegisterScene(interaction ? "full" : "bare",
                          [o](engine::World& w) { kova_app::BuildTableScene(w, o); });
    }
    world.poseProvider().SetSource(&MoveHands);
  }

  // Loads the scene and runs until the session is connected and the items sleep.
  void Load(bool interaction) {
    world.LoadScene(interaction ? "full" : "bare");
    world.Frame();
    for (int i = 0; i < 2000; ++i) {
      auto* m = KOVA::KOVA_Manager_Thread::Existing();
      if (m != nullptr && m->IsConected()) break;
      world.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world.RunFrames(400);
  }

  engine::World world;
};

TableWorld& Shared() {
  static TableWorld* table = [] {
    kovaSim_SetStatusDrift(0);
    kovaSim_SetAutoEventRate(0);
    return new TableWorld();
  }();
  return *table;
}

void RunFrames(benchmark::State& state, bool interaction) {
  TableWorld& t = Shared();
  t.Load(interaction);
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = t_allocations;
    t.world.Frame();
    allocations += t_allocations - before;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
}

void BM_TableFrameWithoutInteraction(benchmark::State& state) {
  RunFrames(state, false);
}
BENCHMARK(BM_TableFrameWithoutInteraction)->Unit(benchmark::kMicrosecond);

void BM_TableFrame(benchmark::State& state) {
  RunFrames(state, true);
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMicrosecond);

// Median of rounds of frames, seconds per frame.
double MedianFrame(engine::World& world, int rounds = 21, int frames = 30) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.Frame();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                    frames);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void PrintSummary() {
  TableWorld& t = Shared();
  t.Load(false);
  const double bare = MedianFrame(t.world);
  t.Load(true);
  const double full = MedianFrame(t.world);
  // Steady frames of the engine thread, the hands moving in the air.
  // The whole process's count also holds the session worker, which drains the frames' samples.
  const long long before = t_allocations;
  const long long processBefore = g_allocations.load();
  for (int i = 0; i < 200; ++i) t.world.Frame();
  const double allocsPerFrame = static_cast<double>(t_allocations - before) / 200.0;
  const double processAllocsPerFrame =
      static_cast<double>(g_allocations.load() - processBefore) / 200.0;
  // One message on the internal bus: the object lookup by id, which every pinch decision sends.
  using Kova_Interaction_Core::Kova_Interaction_Message;
  using Kova_Interaction_Core::Kova_MessageKey;
  Kova_Interaction_Core::Kova_Item_List found;
  found.reserve(4);
  const long long m0 = t_allocations;
  for (int i = 0; i < 1000; ++i) {
    found.clear();
    Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageGetObjectById,
                                                            int32_t{kova_app::kCube5}, &found);
  }
  const double allocsPerMessage = static_cast<double>(t_allocations - m0) / 1000.0;
  std::printf(
      "\nsummary: TableScene_1, 100 full items at rest, both hands moving in the air: frame %.1f "
      "us; the same scene without interaction components (baseline): %.1f us; interaction "
      "share %.1f us (goal <= 500); heap allocations per steady frame %.2f (goal 0), all "
      "threads %.2f; per object-lookup message %.2f\n",
      full * 1e6, bare * 1e6, (full - bare) * 1e6, allocsPerFrame, processAllocsPerFrame,
      allocsPerMessage);
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}

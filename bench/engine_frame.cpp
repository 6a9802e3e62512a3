// Per-frame cost of the engine's frame loop against a bare loop of virtual calls, and heap
// allocations in a steady-state frame.
//
// Goals: a frame with 10 000 components that override OnUpdate costs at most twice the bare
// loop of OnUpdate calls over the same components, and allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "allocation_counter.h"
#include "engine/world.h"
#include "summary_main.h"

namespace {

using kova_bench::g_allocations;

constexpr int kComponents = 10000;

class Spinner : public engine::Component {
 public:
  void OnUpdate() override { ++ticks; }
  long long ticks = 0;
};

struct Scene {
  engine::World world;
  std::vector<engine::Component*> components;
  Scene() {
    world.SetFixedFrameTime(1.0f / 60.0f);
    components.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) {
      components.push_back(&world.CreateObject("Spinner").AddComponent<Spinner>());
    }
    world.RunFrames(3);  // past OnStart and the first compactions: steady state
  }
};

void BareLoop(const std::vector<engine::Component*>& components) {
  for (engine::Component* c : components) c->OnUpdate();
}

// One frame of `world` per iteration; reports the heap allocations per frame.
void StepFramesCountingAllocations(benchmark::State& state, engine::World& world) {
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    world.Frame();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
}

void BM_EngineFrame(benchmark::State& state) {
  Scene scene;
  StepFramesCountingAllocations(state, scene.world);
  state.counters["components"] = kComponents;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same scene with a routine on every tenth component, alternating frame and timed waits:
// the routine phase must not allocate either.
engine::Routine Pulse() {
  for (;;) {
    co_await engine::NextFrame{};
    co_await engine::WaitSeconds{0.05f};
  }
}

void BM_EngineFrameWithRoutines(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kComponents; i += 10) scene.components[i]->StartRoutine(Pulse());
  scene.world.RunFrames(3);
  StepFramesCountingAllocations(state, scene.world);
  state.counters["routines"] = kComponents / 10;
}
BENCHMARK(BM_EngineFrameWithRoutines)->Unit(benchmark::kMicrosecond);

void BM_BareVirtualLoop(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    BareLoop(scene.components);
    benchmark::ClobberMemory();
  }
  state.counters["components"] = kComponents;
}
BENCHMARK(BM_BareVirtualLoop)->Unit(benchmark::kMicrosecond);

// Best of several rounds, in seconds per call.
template <class F>
double BestTime(F&& f, int rounds = 15, int callsPerRound = 50) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < callsPerRound; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / callsPerRound);
  }
  return best;
}

// Measured side by side on one scene, so the ratio compares like with like.
void PrintSummary() {
  Scene scene;
  const double frame = BestTime([&] { scene.world.Frame(); });
  const double bare = BestTime([&] {
    BareLoop(scene.components);
    benchmark::ClobberMemory();
  });
  const long long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) scene.world.Frame();
  const double allocsPerFrame = static_cast<double>(g_allocations.load() - before) / 100.0;
  std::printf(
      "\nsummary: %d components, frame %.1f us, bare virtual loop %.1f us, ratio %.2f (goal <= "
      "2.00), heap allocations per steady frame %.2f (goal 0)\n",
      kComponents, frame * 1e6, bare * 1e6, frame / bare, allocsPerFrame);
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}

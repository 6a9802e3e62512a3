// The glove frame hand-off: worker -> mailbox -> engine step -> tracking data source.
//
//  - Latency from the simulator creating a frame to KOVA_Source holding it, median and 99th
//    percentile, with a 90 frames-per-second engine loop. The worker sleeps 17 ms per cycle, so
//    the goal is a 99th percentile within 17 ms plus one engine frame (11.1 ms).
//  - The cost of one mailbox write and one take.
//  - Heap allocations on the frame path in steady state (goal 0): the process's allocations
//    while frames flow at 1000 per second and hand, against the same time with no frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "engine/log.h"
#include "engine/world.h"
#include "glove_sdk/frames/kova_bvh_data_quene.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "kova_sim_control.h"

namespace {

using kova_bench::g_allocations;
using kova_bench::t_allocations;

using Clock = std::chrono::steady_clock;
constexpr double kEngineFps = 90.0;

// A session on the simulator at its real clock, driven by a real-time 90 fps engine loop.
struct Session {
  engine::World world;
  KOVA::KOVA_Manager_Thread* manager = nullptr;

  explicit Session(double gloveFps) {
    engine::Log::SetEchoToStderr(false);
    kovaSim_Reset();
    kovaSim_SetFrameRate(gloveFps);
    kovaSim_SetStatusDrift(0);  // nothing but frames
    kovaSim_SetAutoEventRate(0);
    world.SetFixedFrameTime(static_cast<float>(1.0 / kEngineFps));
    engine::GameObject& host = world.CreateObject("KovaSession");
    host.SetActive(false);
    host.AddComponent<KOVA::Kova_Thread_Behaviour>();
    host.SetActive(true);
    manager = &KOVA::KOVA_Manager_Thread::Instance();
  }
  ~Session() {
    manager->RequestCloseConnect();
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
  }

  // Runs the engine loop for `seconds`; calls `taken(hand)` after a frame in which the engine
  // step took a new frame for that hand.
  template <class F>
  void Run(double seconds, F&& taken) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / kEngineFps));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    while (Clock::now() < end) {
      const uint64_t before[2] = {manager->FramesTaken(KOVA::Hand::LEFT),
                                  manager->FramesTaken(KOVA::Hand::RIGHT)};
      world.Frame();
      if (manager->FramesTaken(KOVA::Hand::LEFT) != before[0]) taken(KOVA::Hand::LEFT);
      if (manager->FramesTaken(KOVA::Hand::RIGHT) != before[1]) taken(KOVA::Hand::RIGHT);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

void BM_FrameToSourceLatency(benchmark::State& state) {
  const double gloveFps = static_cast<double>(state.range(0));
  std::vector<double> latencyMs;
  for (auto _ : state) {
    Session session(gloveFps);
    session.Run(1.0, [](KOVA::Hand) {});  // warm-up
    session.Run(8.0, [&](KOVA::Hand hand) {
      // The simulator stamps each frame with the steady clock at its creation (s).
      const double created = session.manager->LastFrame(hand).timeStamp.timeStamp;
      const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
      latencyMs.push_back((now - created) * 1000.0);
    });
  }
  state.counters["median_ms"] = Percentile(latencyMs, 0.5);
  state.counters["p99_ms"] = Percentile(latencyMs, 0.99);
  state.counters["max_ms"] = Percentile(latencyMs, 1.0);
  state.counters["frames"] = static_cast<double>(latencyMs.size());
  state.counters["goal_p99_ms"] = 17.0 + 1000.0 / kEngineFps;
}
BENCHMARK(BM_FrameToSourceLatency)->Arg(120)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MailboxWrite(benchmark::State& state) {
  KOVA::Kova_BVHDataQuene mailbox;
  GloveBVHData frame = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 1, 0.5f);
  const long long before = t_allocations;
  for (auto _ : state) {
    ++frame.frameIndex;
    mailbox.WriteBvhData(frame);
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = static_cast<double>(t_allocations - before);
}
BENCHMARK(BM_MailboxWrite);

void BM_MailboxTake(benchmark::State& state) {
  KOVA::Kova_BVHDataQuene mailbox;
  mailbox.WriteBvhData(kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 1, 0.5f));
  GloveBVHData out{};
  const long long before = t_allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mailbox.GetBvhtemLeft(out));
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = static_cast<double>(t_allocations - before);
}
BENCHMARK(BM_MailboxTake);

void BM_MailboxWriteTakeConvert(benchmark::State& state) {
  KOVA::Kova_BVHDataQuene mailbox;
  KOVA::KOVA_Source source;
  GloveBVHData frame = kova_sim::MakeFrame(GloveMod::GM_RightGlove, 1, 1, 0.5f);
  GloveBVHData out{};
  const long long before = t_allocations;
  for (auto _ : state) {
    mailbox.WriteBvhData(frame);
    if (mailbox.GetBvhtemRight(out)) source.UpdateTrackingData(out);
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = static_cast<double>(t_allocations - before);
}
BENCHMARK(BM_MailboxWriteTakeConvert);

void BM_SteadyStateAllocations(benchmark::State& state) {
  double flowing = 0, idle = 0, engineThread = 0, frames = 0;
  for (auto _ : state) {
    Session session(1000.0);
    session.Run(1.0, [](KOVA::Hand) {});  // warm-up: every buffer has its size
    const uint64_t read0 = session.manager->FramesRead(KOVA::Hand::LEFT) +
                           session.manager->FramesRead(KOVA::Hand::RIGHT);
    long long all0 = g_allocations.load();
    const long long main0 = t_allocations;
    session.Run(3.0, [](KOVA::Hand) {});
    flowing = static_cast<double>(g_allocations.load() - all0);
    engineThread = static_cast<double>(t_allocations - main0);
    frames = static_cast<double>(session.manager->FramesRead(KOVA::Hand::LEFT) +
                                 session.manager->FramesRead(KOVA::Hand::RIGHT) - read0);

    kovaSim_SetAutoFrames(0);  // the same session and loop, without frames
    session.Run(0.5, [](KOVA::Hand) {});
    all0 = g_allocations.load();
    session.Run(3.0, [](KOVA::Hand) {});
    idle = static_cast<double>(g_allocations.load() - all0);
  }
  state.counters["frames_read"] = frames;
  state.counters["allocs_with_frames"] = flowing;
  state.counters["allocs_without_frames"] = idle;
  state.counters["allocs_engine_thread"] = engineThread;
  state.counters["allocs_per_frame"] = frames > 0 ? (flowing - idle) / frames : 0.0;
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

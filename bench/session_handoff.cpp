// The glove frame hand-off: worker -> mailbox -> engine step -> tracking data source.
//
//  - Age of the pose in KOVA_Source at every engine frame (now minus the creation time of the
//    frame the source holds), median, 99th percentile and maximum; the share of engine frames
//    that get a new pose; the frames the worker put in the mailbox that were overwritten before
//    the engine took them; worker cycles per engine frame; the engine step's own time (it waits
//    up to 1 ms for the worker in the low-latency mode). Gloves at 120 and 1000 frames per
//    second, a real-time engine loop at 72, 90 and 120, both worker waits. The fixed 17 ms
//    sleep is the baseline. Goal in the low-latency wait: p99 age at most one glove frame plus
//    1 ms, every engine frame gets a new pose when the gloves are at least as fast.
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
#include "summary_main.h"

namespace {

using kova_bench::g_allocations;
using kova_bench::t_allocations;

using Clock = std::chrono::steady_clock;
using KOVA::WorkerWait;

const char* ModeName(WorkerWait mode) {
  return mode == WorkerWait::LowLatency ? "low-latency" : "fixed 17 ms";
}

// A session on the simulator at its real clock, driven by a real-time engine loop.
struct Session {
  engine::World world;
  KOVA::KOVA_Manager_Thread* manager = nullptr;
  const double engineFps;

  Session(double gloveFps, WorkerWait mode, double engineFramesPerSecond = 90.0)
      : engineFps(engineFramesPerSecond) {
    KOVA::SetDefaultWorkerWait(mode);
    engine::Log::SetEchoToStderr(false);
    kovaSim_Reset();
    kovaSim_SetFrameRate(gloveFps);
    kovaSim_SetStatusDrift(0);  // nothing but frames
    kovaSim_SetAutoEventRate(0);
    world.SetFixedFrameTime(static_cast<float>(1.0 / engineFps));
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

  // Runs the engine loop for `seconds`; calls `frame(stepSeconds)` after every engine frame
  // with the time its step took.
  template <class F>
  void Run(double seconds, F&& frame) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / engineFps));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    while (Clock::now() < end) {
      const auto t0 = Clock::now();
      world.Frame();
      frame(std::chrono::duration<double>(Clock::now() - t0).count());
      next += period;
      std::this_thread::sleep_until(next);
    }
  }
  void Run(double seconds) {
    Run(seconds, [](double) {});
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

struct PoseAgeRow {
  double gloveFps, engineFps;
  WorkerWait mode;
  double median, p99, max, newShare, unseenShare, cyclesPerFrame, stepP99;
};
std::vector<PoseAgeRow> g_rows;

// Arguments: glove frames per second, engine frames per second, worker wait (0 fixed, 1 low).
void BM_PoseAge(benchmark::State& state) {
  const double gloveFps = static_cast<double>(state.range(0));
  const double engineFps = static_cast<double>(state.range(1));
  const WorkerWait mode = state.range(2) != 0 ? WorkerWait::LowLatency : WorkerWait::FixedSleep;
  std::vector<double> ageMs, stepMs;
  uint64_t frames = 0, framesWithNew = 0, read = 0, taken = 0, cycles = 0;
  for (auto _ : state) {
    Session session(gloveFps, mode, engineFps);
    session.Run(1.0);  // warm-up: connected, both hands delivering
    KOVA::KOVA_Manager_Thread& m = *session.manager;
    const auto count = [&m](auto get) { return get(KOVA::Hand::LEFT) + get(KOVA::Hand::RIGHT); };
    const uint64_t read0 = count([&m](KOVA::Hand h) { return m.FramesRead(h); });
    const uint64_t cycles0 = m.WorkerCycles();
    uint64_t last[2] = {m.FramesTaken(KOVA::Hand::LEFT), m.FramesTaken(KOVA::Hand::RIGHT)};
    const uint64_t taken0 = last[0] + last[1];
    ageMs.reserve(static_cast<size_t>(engineFps * 8));
    stepMs.reserve(static_cast<size_t>(engineFps * 4));
    session.Run(3.0, [&](double stepSeconds) {
      ++frames;
      stepMs.push_back(stepSeconds * 1000.0);
      const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
      bool fresh = true;
      for (int h = 0; h < 2; ++h) {
        const KOVA::Hand hand = h == 0 ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT;
        // The simulator stamps each frame with the steady clock at its creation (s).
        ageMs.push_back((now - m.LastFrame(hand).timeStamp.timeStamp) * 1000.0);
        const uint64_t t = m.FramesTaken(hand);
        fresh = fresh && t != last[h];
        last[h] = t;
      }
      framesWithNew += fresh ? 1 : 0;
    });
    read = count([&m](KOVA::Hand h) { return m.FramesRead(h); }) - read0;
    taken = last[0] + last[1] - taken0;
    cycles = m.WorkerCycles() - cycles0;
  }
  PoseAgeRow row{gloveFps,
                 engineFps,
                 mode,
                 Percentile(ageMs, 0.5),
                 Percentile(ageMs, 0.99),
                 Percentile(ageMs, 1.0),
                 static_cast<double>(framesWithNew) / static_cast<double>(frames),
                 read > 0 ? static_cast<double>(read - taken) / static_cast<double>(read) : 0.0,
                 static_cast<double>(cycles) / static_cast<double>(frames),
                 Percentile(stepMs, 0.99)};
  state.counters["age_median_ms"] = row.median;
  state.counters["age_p99_ms"] = row.p99;
  state.counters["age_max_ms"] = row.max;
  state.counters["new_pose_share"] = row.newShare;
  state.counters["overwritten_unseen_share"] = row.unseenShare;
  state.counters["cycles_per_frame"] = row.cyclesPerFrame;
  state.counters["step_p99_ms"] = row.stepP99;
  state.SetLabel(ModeName(mode));
  g_rows.push_back(row);
}
BENCHMARK(BM_PoseAge)
    ->ArgsProduct({{120, 1000}, {72, 90, 120}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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

// Argument: worker wait (0 fixed, 1 low-latency).
void BM_SteadyStateAllocations(benchmark::State& state) {
  const WorkerWait mode = state.range(0) != 0 ? WorkerWait::LowLatency : WorkerWait::FixedSleep;
  double flowing = 0, idle = 0, engineThread = 0, frames = 0;
  for (auto _ : state) {
    Session session(1000.0, mode);
    session.Run(1.0);  // warm-up: every buffer has its size
    const uint64_t read0 = session.manager->FramesRead(KOVA::Hand::LEFT) +
                           session.manager->FramesRead(KOVA::Hand::RIGHT);
    long long all0 = g_allocations.load();
    const long long main0 = t_allocations;
    session.Run(3.0);
    flowing = static_cast<double>(g_allocations.load() - all0);
    engineThread = static_cast<double>(t_allocations - main0);
    frames = static_cast<double>(session.manager->FramesRead(KOVA::Hand::LEFT) +
                                 session.manager->FramesRead(KOVA::Hand::RIGHT) - read0);

    kovaSim_SetAutoFrames(0);  // the same session and loop, without frames
    session.Run(0.5);
    all0 = g_allocations.load();
    session.Run(3.0);
    idle = static_cast<double>(g_allocations.load() - all0);
  }
  state.counters["frames_read"] = frames;
  state.counters["allocs_with_frames"] = flowing;
  state.counters["allocs_without_frames"] = idle;
  state.counters["allocs_engine_thread"] = engineThread;
  state.counters["allocs_per_frame"] = frames > 0 ? (flowing - idle) / frames : 0.0;
  state.SetLabel(ModeName(mode));
}
BENCHMARK(BM_SteadyStateAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void PrintSummary() {
  if (g_rows.empty()) return;
  std::printf(
      "\nsummary: age of the pose in KOVA_Source at every engine frame (baseline: the fixed "
      "17 ms sleep)\n"
      "  glove  engine  wait          median    p99    max  goal p99  new pose  unseen  "
      "cycles/frame  step p99\n");
  for (const PoseAgeRow& r : g_rows) {
    const bool low = r.mode == WorkerWait::LowLatency;
    char goal[16] = "     -";
    if (low) std::snprintf(goal, sizeof goal, "%6.1f", 1000.0 / r.gloveFps + 1.0);
    std::printf(
        "  %5.0f  %6.0f  %-12s  %6.1f %6.1f %6.1f  %s ms  %7.0f%%  %5.0f%%  %12.2f  %5.2f ms\n",
        r.gloveFps, r.engineFps, ModeName(r.mode), r.median, r.p99, r.max, goal, r.newShare * 100,
        r.unseenShare * 100, r.cyclesPerFrame, r.stepP99);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}

// The worker's two waits: the fixed 17 ms sleep, and the low-latency hand-shake in which the
// engine step wakes the worker and takes the frames it has just read.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "glove_sdk/session/worker_wake.h"
#include "kova_sim_control.h"
#include "session_fixture.h"
#include "sim_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using KOVA::WorkerWait;
using KOVA::WorkerWake;

TEST(WorkerWakeTest, ARequestMadeBeforeTheWorkerWaitsIsNotLostAndBusyRequestsWakeItOnce) {
  WorkerWake wake;
  EXPECT_EQ(wake.WaitForRequest(1ms), 0u);  // nothing asked: the limit ends the wait
  wake.RequestCycle();
  EXPECT_EQ(wake.WaitForRequest(20s), 1u);  // asked before the wait began
  // Three requests while the worker was busy: one wake serves the newest, then it waits.
  wake.RequestCycle();
  wake.RequestCycle();
  const uint64_t newest = wake.RequestCycle();
  EXPECT_EQ(wake.WaitForRequest(20s), newest);
  const auto t0 = Clock::now();
  EXPECT_EQ(wake.WaitForRequest(30ms), newest);
  EXPECT_GE(Clock::now() - t0, 30ms);
}

TEST(WorkerWakeTest, TheEngineWaitsOnlyForTheCycleOfItsOwnRequest) {
  WorkerWake wake;
  const uint64_t first = wake.RequestCycle();
  const uint64_t second = wake.RequestCycle();
  wake.FinishCycle(first);
  EXPECT_TRUE(wake.WaitForCycle(first, 0us));
  EXPECT_FALSE(wake.WaitForCycle(second, 1000us));  // an older cycle does not answer it
  wake.FinishCycle(first);                          // never moves back
  wake.FinishCycle(second);
  EXPECT_TRUE(wake.WaitForCycle(second, 0us));
  EXPECT_TRUE(wake.WaitForCycle(first, 0us));
}

TEST(WorkerWakeTest, AWorkerAnswersTheEngineAcrossThreadsAndAnInterruptEndsItsWait) {
  WorkerWake wake;
  std::thread worker([&] {
    const uint64_t request = wake.WaitForRequest(20s);
    wake.FinishCycle(request);
    wake.WaitForRequest(20s);  // ended by Interrupt(), long before its limit
  });
  const uint64_t request = wake.RequestCycle();
  EXPECT_TRUE(wake.WaitForCycle(request, 20'000'000us));
  const auto t0 = Clock::now();
  wake.Interrupt();
  worker.join();
  EXPECT_LT(Clock::now() - t0, 10s);
}

class WorkerWaitSessionTest : public session_test::SessionTest {
 protected:
  // Connected session with `mode`, frames made only by the test. The engine waits for the
  // worker's cycle as long as it takes, so what a frame sees does not hang on the machine's speed.
  void StartIn(WorkerWait mode) {
    StartConnected();
    manager().engineWaitLimitUs = 20'000'000;
    manager().workerWait = mode;
    ASSERT_TRUE(WaitCycles(2));  // the worker now waits the new way
  }

  // Steps `frames` engine frames `gap` apart; the worker cycles run meanwhile, and the bound
  // of cycles the wait allows: one per engine frame (low-latency) plus one per 17 ms.
  struct Cycles {
    uint64_t ran;
    uint64_t sleeps;  // 17 ms periods that passed
  };
  Cycles StepFrames(int frames, std::chrono::milliseconds gap) {
    const uint64_t before = manager().WorkerCycles();
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      std::this_thread::sleep_for(gap);
    }
    const auto elapsed = Clock::now() - t0;
    return {manager().WorkerCycles() - before, static_cast<uint64_t>(elapsed / 17ms)};
  }
};

TEST_F(WorkerWaitSessionTest, LowLatencyEngineFramesTakeTheFrameTheLibraryHadJustBefore) {
  StartIn(WorkerWait::LowLatency);
  int sameFrame = 0;
  for (int i = 1; i <= 20; ++i) {
    const uint64_t taken = manager().FramesTaken(KOVA::Hand::LEFT);
    GloveBVHData left = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 1000 + i, float(i));
    ASSERT_EQ(kovaSim_QueueFrame(&left), 1);
    world.Frame();
    if (manager().FramesTaken(KOVA::Hand::LEFT) == taken + 1 &&
        manager().LastFrame(KOVA::Hand::LEFT).frameIndex == 1000 + i)
      ++sameFrame;
    // The frame reaches the engine whatever the worker's timing, at the latest with a later one.
    ASSERT_TRUE(
        FrameUntil([&] { return manager().LastFrame(KOVA::Hand::LEFT).frameIndex == 1000 + i; }));
    std::this_thread::sleep_for(2ms);
  }
  // Every engine frame wakes the worker and waits for its cycle, which reads the frame queued
  // just before; a worker that is not woken by the engine step misses nearly all.
  EXPECT_EQ(sameFrame, 20);
}

TEST_F(WorkerWaitSessionTest, LowLatencyWorkerWakesOncePerEngineFrameAndWithoutThemEvery17ms) {
  StartIn(WorkerWait::LowLatency);
  const Cycles stepped = StepFrames(30, 3ms);
  EXPECT_LE(stepped.ran, 30 + stepped.sleeps + 1);  // no polling between engine frames
  EXPECT_GE(stepped.ran, 30u);                      // every engine frame woke it
  // No engine frames: the 17 ms limit keeps the cycle going (commands, status, sensors).
  EXPECT_TRUE(WaitCycles(3));
}

TEST_F(WorkerWaitSessionTest, FixedSleepCyclesIgnoreTheEngineFrames) {
  StartIn(WorkerWait::FixedSleep);
  const Cycles stepped = StepFrames(40, 1ms);
  EXPECT_LE(stepped.ran, stepped.sleeps + 1);
}

}  // namespace

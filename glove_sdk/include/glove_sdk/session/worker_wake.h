// How the session worker waits between its cycles, and the hand-shake that lets the engine
// step wake it so that its read lands just before the engine takes the frames.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace KOVA {

enum class WorkerWait {
  // The worker sleeps 17 ms after every cycle, whatever the engine does.
  FixedSleep,
  // The worker waits for the engine step (17 ms at most), which wakes it, waits up to 1 ms
  // for its cycle and then takes the frames the cycle read.
  LowLatency,
  // Scripted runs on a manual clock: the worker runs a cycle only when the engine step asks
  // for one and never on its own, so a frame costs exactly the work it needs and no time-out.
  OnDemand,
};

// The mode a new session manager starts with (FixedSleep unless changed). Any thread.
WorkerWait DefaultWorkerWait();
void SetDefaultWorkerWait(WorkerWait mode);

// The hand-shake between one engine thread and one worker. Requests are numbered; a worker
// that was busy when requests came serves only the newest, so it wakes at most once per request.
class WorkerWake {
 public:
  // Engine: asks the worker for a cycle now; returns the request's number.
  uint64_t RequestCycle();
  // Engine: waits until the worker has done the cycle for `request`, at most `limit`; true
  // when it has.
  bool WaitForCycle(uint64_t request, std::chrono::microseconds limit);
  // Worker: waits for a request it has not served yet, an Interrupt() or `limit`, whichever
  // comes first; returns the newest request (the one it now serves, or the last one on a
  // time-out).
  uint64_t WaitForRequest(std::chrono::milliseconds limit);
  // Worker: waits for a request it has not served yet or an Interrupt(), however long it takes.
  uint64_t WaitForRequest();
  // Waits that ended because their limit ran out, not by a request or an interrupt. Any thread.
  uint64_t TimedOutWaits() const { return timedOut_.load(std::memory_order_relaxed); }
  // Worker: the cycle serving `request` is done (its frames are in the mailbox).
  void FinishCycle(uint64_t request);
  // Any thread: ends the worker's current wait at once (used to stop it).
  void Interrupt();

 private:
  std::mutex lock_;
  std::condition_variable requested_;
  std::condition_variable done_;
  uint64_t lastRequest_ = 0;  // engine's newest request
  uint64_t taken_ = 0;        // newest request the worker has started to serve
  uint64_t lastDone_ = 0;     // newest request whose cycle is done
  bool interrupt_ = false;
  std::atomic<uint64_t> timedOut_{0};  // worker writes, any thread reads
};

}  // namespace KOVA

// One-shot timers that call back on a shared timer thread (the warning timers of the glove
// status).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace KOVA {

// Process-wide. Callbacks run on the pool's own thread, one at a time, without any lock of
// the pool held, so a callback may take its owner's lock. Cancel() guarantees that the
// cancelled callback neither runs later nor is still running when it returns (unless it is
// called from the callback itself).
class KOVA_TimerPool {
 public:
  using Id = uint64_t;
  using Clock = std::chrono::steady_clock;

  static KOVA_TimerPool& Get();

  // A fresh id (never 0). Taking the id before scheduling lets the owner record it first.
  Id NewId();
  // Runs `fn` once, `delay` from now, unless cancelled. An id cancelled before it was
  // scheduled stays cancelled.
  void Schedule(Id id, Clock::duration delay, std::function<void()> fn);
  // Drops a pending timer; waits while its callback is running on the pool thread.
  void Cancel(Id id);
  // Timers scheduled and not yet run or cancelled.
  size_t PendingCount();

  // Tests: the pool's time stands still from now on and moves only by AdvanceForTests
  // (true), or follows the steady clock again (false); pending timers keep their due times.
  void SetManualClockForTests(bool manual);
  // Tests, manual clock: moves the pool's time forward by `delay` and returns once every
  // timer due by then has run. Not from a timer callback.
  void AdvanceForTests(Clock::duration delay);

  ~KOVA_TimerPool();
  KOVA_TimerPool(const KOVA_TimerPool&) = delete;
  KOVA_TimerPool& operator=(const KOVA_TimerPool&) = delete;

 private:
  KOVA_TimerPool();
  void Run();
  Clock::time_point Now() const;  // under _lock
  bool AnyDue() const;            // under _lock

  struct Entry {
    Clock::time_point due;
    std::function<void()> fn;
  };

  std::mutex _lock;  // guards everything below
  std::condition_variable _wake;
  std::map<Id, Entry> _pending;
  std::set<Id> _cancelledEarly;  // cancelled before Schedule() saw them
  Id _running = 0;               // id whose callback runs now, 0 when none
  Id _nextId = 1;
  bool _exit = false;
  bool _manual = false;            // time stands still but for AdvanceForTests
  Clock::time_point _manualNow{};  // the pool's time while _manual
  std::thread _thread;             // started last, after every member above exists
};

}  // namespace KOVA

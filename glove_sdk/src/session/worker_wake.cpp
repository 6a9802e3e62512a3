/*
 * Passes numbered cycle requests to the worker and tells the requester when they are done.
 * RequestCycle() raises the number, WaitForRequest() takes the newest, and FinishCycle() releases
 * those waiting in WaitForCycle() for it or an earlier one. One lock guards the numbers and the
 * interrupt flag; the default wait mode is a separate atomic.
 */
#include "glove_sdk/session/worker_wake.h"

#include <algorithm>
#include <atomic>

namespace KOVA {

namespace {
std::atomic<WorkerWait> g_defaultWait{WorkerWait::FixedSleep};
}  // namespace

WorkerWait DefaultWorkerWait() {
  return g_defaultWait.load();
}

void SetDefaultWorkerWait(WorkerWait mode) {
  g_defaultWait.store(mode);
}

uint64_t WorkerWake::RequestCycle() {
  uint64_t request;
  {
    std::lock_guard lock(lock_);
    request = ++lastRequest_;
  }
  requested_.notify_one();
  return request;
}

bool WorkerWake::WaitForCycle(uint64_t request, std::chrono::microseconds limit) {
  std::unique_lock lock(lock_);
  // Requests merge: if 5 and 6 arrive before the worker wakes, it takes 6, and finishing 6
  // releases both waiters.
  return done_.wait_for(lock, limit, [&] { return lastDone_ >= request; });
}

uint64_t WorkerWake::WaitForRequest(std::chrono::milliseconds limit) {
  std::unique_lock lock(lock_);
  // The predicate also catches a request or interrupt that came before the wait began, when its
  // notification reached nobody.
  if (!requested_.wait_for(lock, limit, [&] { return lastRequest_ != taken_ || interrupt_; })) {
    timedOut_.fetch_add(1, std::memory_order_relaxed);
  }
  interrupt_ = false;
  taken_ = lastRequest_;
  return taken_;
}

uint64_t WorkerWake::WaitForRequest() {
  std::unique_lock lock(lock_);
  requested_.wait(lock, [&] { return lastRequest_ != taken_ || interrupt_; });
  interrupt_ = false;
  taken_ = lastRequest_;
  return taken_;
}

void WorkerWake::FinishCycle(uint64_t request) {
  {
    std::lock_guard lock(lock_);
    lastDone_ = std::max(lastDone_, request);
  }
  done_.notify_all();
}

void WorkerWake::Interrupt() {
  {
    std::lock_guard lock(lock_);
    interrupt_ = true;
  }
  requested_.notify_one();
}

}  // namespace KOVA

#include "glove_sdk/status/kova_timer_pool.h"

namespace KOVA {

KOVA_TimerPool& KOVA_TimerPool::Get() {
  static KOVA_TimerPool pool;
  return pool;
}

KOVA_TimerPool::KOVA_TimerPool() : _thread([this] { Run(); }) {}

KOVA_TimerPool::~KOVA_TimerPool() {
  {
    std::lock_guard lock(_lock);
    _exit = true;
    _pending.clear();
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

KOVA_TimerPool::Id KOVA_TimerPool::NewId() {
  std::lock_guard lock(_lock);
  return _nextId++;
}

void KOVA_TimerPool::Schedule(Id id, Clock::duration delay, std::function<void()> fn) {
  {
    std::lock_guard lock(_lock);
    if (_exit) return;
    if (_cancelledEarly.erase(id) > 0) return;
    _pending[id] = Entry{Now() + delay, std::move(fn)};
  }
  _wake.notify_all();
}

void KOVA_TimerPool::Cancel(Id id) {
  if (id == 0) return;
  std::unique_lock lock(_lock);
  if (_pending.erase(id) == 0 && _running != id) {
    // Not scheduled yet (or already run): make a late Schedule() of it a no-op. Ids are
    // unique, so a tombstone for a timer that already ran is only a few bytes.
    _cancelledEarly.insert(id);
  }
  if (std::this_thread::get_id() == _thread.get_id()) return;
  _wake.wait(lock, [&] { return _running != id; });
}

size_t KOVA_TimerPool::PendingCount() {
  std::lock_guard lock(_lock);
  return _pending.size();
}

void KOVA_TimerPool::SetManualClockForTests(bool manual) {
  {
    std::lock_guard lock(_lock);
    if (manual && !_manual) _manualNow = Clock::now();
    _manual = manual;
  }
  _wake.notify_all();
}

void KOVA_TimerPool::AdvanceForTests(Clock::duration delay) {
  std::unique_lock lock(_lock);
  if (!_manual) return;
  _manualNow += delay;
  _wake.notify_all();
  _wake.wait(lock, [&] { return _exit || (_running == 0 && !AnyDue()); });
}

KOVA_TimerPool::Clock::time_point KOVA_TimerPool::Now() const {
  return _manual ? _manualNow : Clock::now();
}

bool KOVA_TimerPool::AnyDue() const {
  const Clock::time_point now = Now();
  for (const auto& [id, entry] : _pending)
    if (entry.due <= now) return true;
  return false;
}

void KOVA_TimerPool::Run() {
  std::unique_lock lock(_lock);
  while (!_exit) {
    if (_pending.empty()) {
      _wake.wait(lock);
      continue;
    }
    auto next = _pending.begin();
    for (auto it = _pending.begin(); it != _pending.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    if (Now() < next->second.due) {
      if (_manual) {
        _wake.wait(lock);  // only AdvanceForTests moves the time on
        continue;
      }
      // A copy: Cancel() may erase the entry while this thread waits without the lock.
      const Clock::time_point due = next->second.due;
      _wake.wait_until(lock, due);
      continue;
    }
    const Id id = next->first;
    std::function<void()> fn = std::move(next->second.fn);
    _pending.erase(next);
    _running = id;
    lock.unlock();
    fn();
    lock.lock();
    _running = 0;
    _wake.notify_all();
  }
}

}  // namespace KOVA

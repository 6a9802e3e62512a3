#include "routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {
// Rounding slack of WaitSeconds (seconds).
constexpr double kWaitTolerance = 1e-5;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) Finish(e);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("Routine \"" + name + "\" could not be started: object \"" +
               owner.gameObject().name() + "\" is inactive");
    return {};
  }
  Entry e;
  e.id = ++nextId_;
  e.owner = &owner;
  e.name = std::move(name);
  e.leaf = routine.Release();
  e.leaf.promise().world = &world_;
  const uint64_t id = e.id;
  entries_.push_back(std::move(e));
  Advance(entries_.size() - 1);  // the first step runs at once
  return RoutineHandle{id};
}

void RoutineScheduler::Advance(size_t index) {
  for (;;) {
    Routine::Handle leaf = entries_[index].leaf;
    entries_[index].running = true;
    leaf.resume();  // may start or stop routines (entries_ may grow)
    Entry& e = entries_[index];
    e.running = false;
    Routine::promise_type& p = leaf.promise();
    if (p.error) {
      std::exception_ptr error = std::exchange(p.error, nullptr);
      LogHookException(e.owner, ("routine \"" + e.name + "\"").c_str(), error);
      Finish(e);
      return;
    }
    if (e.stopRequested) {
      Finish(e);
      return;
    }
    if (leaf.done()) {
      Routine::Handle parent = p.parent;
      leaf.destroy();
      e.leaf = parent;
      if (!parent) {
        finishedSome_ = true;
        return;
      }
      parent.promise().wait = Routine::WaitKind::kNone;
      continue;  // the awaiting routine goes on in the same step
    }
    if (p.wait == Routine::WaitKind::kChild) {
      Routine::Handle child = std::exchange(p.child, {});
      child.promise().world = &world_;
      child.promise().parent = leaf;
      e.leaf = child;
      continue;  // a nested routine's first step runs at once
    }
    e.wait = p.wait;  // waiting
    e.waitFrame = p.waitFrame;
    e.waitStart = p.waitStart;
    e.waitSeconds = p.waitSeconds;
    return;
  }
}

bool RoutineScheduler::MayBeReady(const Entry& e) const {
  const Time& t = world_.time();
  if (t.frameCount() <= e.waitFrame) return false;
  return e.wait != Routine::WaitKind::kSeconds ||
         t.sinceStart() - e.waitStart + kWaitTolerance >= e.waitSeconds;
}

bool RoutineScheduler::Ready(Routine::promise_type& p) {
  const Time& t = world_.time();
  if (t.frameCount() <= p.waitFrame) return false;  // never in the frame the wait began
  switch (p.wait) {
    case Routine::WaitKind::kSeconds:
      return t.sinceStart() - p.waitStart + kWaitTolerance >= p.waitSeconds;
    case Routine::WaitKind::kUntil:
      return !p.until || p.until();
    default:
      return true;
  }
}

void RoutineScheduler::RunFrame() {
  const size_t n = entries_.size();  // routines started during this phase wait for next frame
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].leaf || entries_[i].running || !MayBeReady(entries_[i])) continue;
    // While its condition runs the routine counts as running, so that a condition stopping it
    // does not destroy the frame that holds the condition.
    entries_[i].running = true;
    bool ready = false;
    try {
      ready = Ready(entries_[i].leaf.promise());  // a condition may start routines (entries_ grows)
    } catch (...) {
      Entry& e = entries_[i];
      e.running = false;
      LogHookException(e.owner, ("routine \"" + e.name + "\" wait condition").c_str(),
                       std::current_exception());
      Finish(e);
      continue;
    }
    entries_[i].running = false;
    if (entries_[i].stopRequested) {
      Finish(entries_[i]);
      continue;
    }
    if (ready) Advance(i);
  }
  Compact();
}

void RoutineScheduler::Finish(Entry& e) {
  // Destroys the chain from the innermost frame outwards.
  Routine::Handle h = e.leaf;
  while (h) {
    Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
  e.leaf = {};
  finishedSome_ = true;
}

void RoutineScheduler::StopEntry(Entry& e) {
  if (!e.leaf) return;
  if (e.running) {
    e.stopRequested = true;  // finished when its resume() returns
  } else {
    Finish(e);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (Entry& e : entries_) {
    if (e.id == handle.id) {
      StopEntry(e);
      return;
    }
  }
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
  for (Entry& e : entries_) {
    if (e.owner == &owner && e.name == name) StopEntry(e);
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner == &owner) StopEntry(e);
  }
}

void RoutineScheduler::StopAllOnObject(const GameObject& object) {
  for (Entry& e : entries_) {
    if (e.leaf && &e.owner->gameObject() == &object) StopEntry(e);
  }
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !!e.leaf; }));
}

void RoutineScheduler::Compact() {
  if (!finishedSome_) return;
  finishedSome_ = false;
  std::erase_if(entries_, [](const Entry& e) { return !e.leaf && !e.running; });
}

}  // namespace engine

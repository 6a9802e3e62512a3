#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Component;
class GameObject;
class World;

// Runs the timed routines of one World. A routine is a chain of coroutine frames (the root and
// the nested routines it awaits); the innermost one (the leaf) is the one that waits.
// Engine thread only.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine, std::string name);
  void Stop(RoutineHandle handle);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  void StopAllOnObject(const GameObject& object);
  // The routine phase of a frame: resumes every routine whose wait is over.
  void RunFrame();
  size_t runningCount() const;

 private:
  struct Entry {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::string name;
    Routine::Handle leaf;  // empty once finished
    bool running = false;  // inside resume(); finishing waits until it returns
    bool stopRequested = false;
    // The leaf's wait as it suspended, copied here so that a frame passes over a routine still
    // waiting without a visit to its coroutine frame.
    Routine::WaitKind wait = Routine::WaitKind::kNone;
    int64_t waitFrame = 0;
    double waitStart = 0, waitSeconds = 0;
  };

  void Advance(size_t index);
  bool Ready(Routine::promise_type& p);
  // False only when the copied wait says the routine still waits (Ready gives the answer).
  bool MayBeReady(const Entry& e) const;
  void Finish(Entry& e);
  void StopEntry(Entry& e);
  void Compact();

  World& world_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 0;
  bool finishedSome_ = false;
};

}  // namespace engine

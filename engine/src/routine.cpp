#include "engine/routine.h"

#include "engine/world.h"

namespace engine {

void Routine::promise_type::BeginWait(WaitKind kind) {
  wait = kind;
  if (world != nullptr) {
    waitFrame = world->time().frameCount();
    waitStart = world->time().sinceStart();
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::await_suspend(Handle awaiting) {
  // The nested frame now belongs to the awaiting routine; the scheduler runs it next.
  awaiting.promise().child = std::exchange(handle_, {});
  awaiting.promise().BeginWait(WaitKind::kChild);
}

}  // namespace engine

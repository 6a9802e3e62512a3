#pragma once

namespace engine {

// A system stepped with the fixed step (physics). A World holds at most one; physics installs
// itself on first use (World::SetFixedStepSystem). Per fixed step the World runs every
// OnFixedUpdate, then Step(fixedDeltaTime), then DispatchEvents(), in which the system calls the
// trigger and collision hooks of that step (through CallHook, see hook_call.h).
// Engine thread only.
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  // Advances the simulation by `dt` seconds (always the World's fixed step).
  virtual void Step(float dt) = 0;
  // Delivers the events collected during the last Step.
  virtual void DispatchEvents() = 0;
  // After the frame's deferred destruction and scene load, before the next frame.
  virtual void OnFrameEnd() {}
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// Frame time of a World. Read on the engine thread.
class Time {
 public:
  // Seconds of the current frame; during the fixed-step phase it is the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  // The frame's own time step, also during fixed steps.
  float frameDeltaTime() const { return deltaTime_; }
  // Seconds of one fixed (physics) step: 0.02.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  // Seconds of frame time since the World started, as of the current frame.
  double sinceStart() const { return sinceStart_; }
  // Seconds of simulated fixed-step time since the World started.
  double fixedSinceStart() const { return fixedSinceStart_; }
  // Frames begun so far (1 during the first frame).
  int64_t frameCount() const { return frameCount_; }
  // A frame longer than this is treated as this long (keeps fixed steps bounded after a stall).
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  friend class WorldImpl;
  float deltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  double sinceStart_ = 0;
  double fixedSinceStart_ = 0;
  double fixedAccumulator_ = 0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine

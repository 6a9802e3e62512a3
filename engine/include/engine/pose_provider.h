#pragma once

#include <array>
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/game_object.h"
#include "engine/ref.h"

namespace engine {

// The tracked devices of the headset runtime.
enum class TrackedDevice { kHead, kLeftController, kRightController };

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool tracked = true;  // an untracked pose leaves its object where it is
};

// Stands in for the headset runtime: every frame, right after the input snapshot, it moves the
// camera object and the two controller objects to the latest poses (local to their parents, the
// tracking space). Poses are set directly or produced by a source function per frame.
// Engine thread only.
class PoseProvider {
 public:
  void SetTarget(TrackedDevice device, GameObject* object) { targets_[Index(device)] = object; }
  GameObject* target(TrackedDevice device) const { return targets_[Index(device)].get(); }

  void SetPose(TrackedDevice device, const Pose& pose) { poses_[Index(device)] = pose; }
  const Pose& pose(TrackedDevice device) const { return poses_[Index(device)]; }

  // Called each frame before the poses are applied, with the world time (s).
  using Source = std::function<void(double timeSinceStart, PoseProvider& provider)>;
  void SetSource(Source source) { source_ = std::move(source); }

  // Moves the targets (called by the World each frame).
  void Apply(double timeSinceStart);

 private:
  static size_t Index(TrackedDevice d) { return static_cast<size_t>(d); }
  std::array<Ref<GameObject>, 3> targets_;
  // No pose until one is given.
  std::array<Pose, 3> poses_{Pose{.tracked = false}, Pose{.tracked = false},
                             Pose{.tracked = false}};
  Source source_;
};

}  // namespace engine

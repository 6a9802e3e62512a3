/*
 * Runs source_, if set, and then copies each tracked pose to its target's local transform; a null
 * target or an untracked pose is skipped.
 */
#include "engine/pose_provider.h"

#include "engine/transform.h"

namespace engine {

void PoseProvider::Apply(double timeSinceStart) {
  if (source_) source_(timeSinceStart, *this);
  for (size_t i = 0; i < targets_.size(); ++i) {
    GameObject* target = targets_[i].get();
    const Pose& pose = poses_[i];
    if (target == nullptr || !pose.tracked) continue;
    target->transform().SetLocalPosition(pose.position);
    target->transform().SetLocalRotation(pose.rotation);
  }
}

}  // namespace engine

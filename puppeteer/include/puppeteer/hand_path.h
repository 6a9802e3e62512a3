// A hand's motion over time: wrist poses (what the controller does) and hand poses (what the
// glove's fingers do) on one timeline, built segment by segment.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "kova_sim_control.h"

namespace kova_puppet {

struct WristPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// How the wrist moves between two keys: eased at both ends (a reach), speeding up (the start of
// a throw's swing), at constant speed, or slowing down.
enum class Ease { kSmooth, kIn, kLinear, kOut };

class HandPath {
 public:
  HandPath() = default;
  HandPath(const WristPose& start, const KovaSimHandPose& startPose);

  // The wrist moves to `to` over `seconds` (eased at both ends); the fingers keep their pose.
  HandPath& MoveTo(const WristPose& to, double seconds, Ease ease = Ease::kSmooth);
  // The fingers go to `pose` over `seconds`; the wrist stays.
  HandPath& ShapeTo(const KovaSimHandPose& pose, double seconds);
  // Both at once.
  HandPath& MoveAndShape(const WristPose& to, const KovaSimHandPose& pose, double seconds,
                         Ease ease = Ease::kSmooth);
  HandPath& Hold(double seconds);
  // Names the current time ("closed", "released", ...), for callers that wait for a phase.
  HandPath& Mark(const char* name);

  WristPose WristAt(double t) const;
  // The fingers at time t, as the glove's script plays the keys (linear between them).
  KovaSimHandPose PoseAt(double t) const;
  const std::vector<KovaSimPoseKey>& fingerKeys() const { return fingers_; }
  double duration() const { return wrist_.empty() ? 0.0 : wrist_.back().time; }
  double MarkTime(const char* name) const;  // -1 when there is no such mark
  const WristPose& endWrist() const { return wrist_.back().pose; }
  const KovaSimHandPose& endPose() const { return fingers_.back().pose; }

 private:
  struct WristKey {
    double time;
    WristPose pose;
    Ease ease;  // of the segment ending at this key
  };
  struct NamedTime {
    const char* name;
    double time;
  };
  std::vector<WristKey> wrist_;
  std::vector<KovaSimPoseKey> fingers_;
  std::vector<NamedTime> marks_;
};

}  // namespace kova_puppet

/*
 * Builds a hand's timeline by appending keys and samples it at any time. Each append adds one
 * wrist key and one finger key at the same time, so both lists stay in step; sampling finds the
 * segment around the time and blends its two end keys, holding the first or last outside the
 * range.
 */
#include "puppeteer/hand_path.h"

#include <algorithm>
#include <cstring>

namespace kova_puppet {

HandPath::HandPath(const WristPose& start, const KovaSimHandPose& startPose) {
  wrist_.push_back({0.0, start, Ease::kSmooth});
  fingers_.push_back({0.0, startPose});
}

HandPath& HandPath::MoveAndShape(const WristPose& to, const KovaSimHandPose& pose, double seconds,
                                 Ease ease) {
  // A negative length counts as zero, so key times never run backwards, which the forward searches
  // in PoseAt and WristAt rely on.
  const double t = duration() + std::max(seconds, 0.0);
  wrist_.push_back({t, to, ease});
  fingers_.push_back({t, pose});
  return *this;
}

HandPath& HandPath::MoveTo(const WristPose& to, double seconds, Ease ease) {
  return MoveAndShape(to, endPose(), seconds, ease);
}

HandPath& HandPath::ShapeTo(const KovaSimHandPose& pose, double seconds) {
  return MoveAndShape(endWrist(), pose, seconds);
}

HandPath& HandPath::Hold(double seconds) {
  return MoveAndShape(endWrist(), endPose(), seconds);
}

HandPath& HandPath::Mark(const char* name) {
  // Only the pointer is kept, so the name must outlive the path and its copies.
  marks_.push_back({name, duration()});
  return *this;
}

double HandPath::MarkTime(const char* name) const {
  // Names compare by text; of duplicates the earliest added wins.
  for (const NamedTime& m : marks_)
    if (std::strcmp(m.name, name) == 0) return m.time;
  return -1.0;
}

KovaSimHandPose HandPath::PoseAt(double t) const {
  if (fingers_.empty()) return {};
  if (t <= fingers_.front().time) return fingers_.front().pose;
  for (size_t i = 1; i < fingers_.size(); ++i) {
    const KovaSimPoseKey& b = fingers_[i];
    // Of two keys at one time, the earlier holds at exactly that time and the later just after it.
    if (t > b.time) continue;
    const KovaSimPoseKey& a = fingers_[i - 1];
    const double span = b.time - a.time;
    if (span <= 0.0) return b.pose;
    const float u = static_cast<float>((t - a.time) / span);
    KovaSimHandPose out{};
    const float* x = &a.pose.finger[0].bend[0];
    const float* y = &b.pose.finger[0].bend[0];
    float* o = &out.finger[0].bend[0];
    // Blends the pose as one run of floats, so it must hold nothing else and begin with the first
    // finger's bend.
    for (size_t k = 0; k < sizeof(KovaSimHandPose) / sizeof(float); ++k) {
      o[k] = x[k] + (y[k] - x[k]) * u;
    }
    return out;
  }
  return fingers_.back().pose;
}

WristPose HandPath::WristAt(double t) const {
  if (wrist_.empty()) return {};
  if (t <= wrist_.front().time) return wrist_.front().pose;
  for (size_t i = 1; i < wrist_.size(); ++i) {
    const WristKey& b = wrist_[i];
    if (t > b.time) continue;
    const WristKey& a = wrist_[i - 1];
    const double span = b.time - a.time;
    if (span <= 0.0) return b.pose;
    const float u = static_cast<float>((t - a.time) / span);
    float s = u;
    switch (b.ease) {
      case Ease::kSmooth:
        s = u * u * (3.0f - 2.0f * u);
        break;
      case Ease::kIn:
        // Ends at twice the segment's mean speed: PinchThrow covers velocity * 0.5 * time here to
        // arrive at full velocity. kOut starts at twice its mean, so the speeds join.
        s = u * u;
        break;
      case Ease::kLinear:
        break;
      case Ease::kOut:
        s = u * (2.0f - u);
        break;
    }
    return {a.pose.position + (b.pose.position - a.pose.position) * s,
            glm::slerp(a.pose.rotation, b.pose.rotation, s)};
  }
  return wrist_.back().pose;
}

}  // namespace kova_puppet

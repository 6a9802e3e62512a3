// The control interface of the hand pose: whole poses, pose scripts and the named shapes.
#include <algorithm>
#include <cmath>

#include "device.h"
#include "hand_shapes.h"
#include "joint_angles.h"
#include "kova_sim_control.h"

using kova_sim::Device;
using kova_sim::HandIndex;
using kova_sim::LogLine;
using Lock = kova_sim::CallerLock;

extern "C" {

// Arguments are checked before the lock is taken, so a refused pose returns 0 and leaves the hand
// and its running script as they were.
int32_t kovaSim_SetHandPose(GloveMod hand, const KovaSimHandPose* pose) {
  const int h = HandIndex(hand);
  if (h < 0 || pose == nullptr || !kova_sim::IsFinite(*pose)) {
    LogLine("kovaSim_SetHandPose ignored: %s", h < 0             ? "not a glove"
                                               : pose == nullptr ? "no pose"
                                                                 : "an angle is not a number");
    return 0;
  }
  Device& d = Device::Get();
  Lock lk(d.mu);
  // EndScripts writes held and curl itself, so it must run before the new pose is stored; a pose
  // script left in place would also hide held from JointsAt.
  d.EndScripts(h);
  d.held[h] = kova_sim::Clamped(*pose);
  // CurlAt reads curl when no script runs, so the curls must follow the new joints.
  for (int f = 0; f < KOVA_SIM_FINGERS; ++f) d.curl[h][f] = kova_sim::CurlOf(d.held[h], f);
  return 1;
}

int32_t kovaSim_SetHandPoseScript(GloveMod hand, const KovaSimPoseKey* keys, uint32_t count,
                                  int32_t loop) {
  const int h = HandIndex(hand);
  if (h < 0 || (count > 0 && keys == nullptr)) {
    LogLine("kovaSim_SetHandPoseScript ignored: hand %d", static_cast<int>(hand));
    return 0;
  }
  // The whole list is checked before EndScripts, so one bad key leaves the current script running.
  // Equal times pass and make the pose jump at that moment.
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::isfinite(keys[i].time) || (i > 0 && keys[i].time < keys[i - 1].time) ||
        !kova_sim::IsFinite(keys[i].pose)) {
      LogLine(
          "kovaSim_SetHandPoseScript ignored: key %u has a time out of order or an angle "
          "that is not a number",
          i);
      return 0;
    }
  }
  Device& d = Device::Get();
  Lock lk(d.mu);
  d.EndScripts(h);
  // An empty script means stop: the hand stays where EndScripts froze it.
  if (count == 0) return 1;
  kova_sim::PoseScript& s = d.poseScript[h];
  s.keys.assign(keys, keys + count);
  for (KovaSimPoseKey& k : s.keys) k.pose = kova_sim::Clamped(k.pose);
  s.loop = loop != 0;
  // Key times count from here: a key at 2 is reached two simulator seconds from now.
  s.start = d.Now();
  return 1;
}

int32_t kovaSim_GetHandPose(GloveMod hand, KovaSimHandPose* out) {
  const int h = HandIndex(hand);
  if (h < 0 || out == nullptr) return 0;
  Device& d = Device::Get();
  Lock lk(d.mu);
  *out = d.JointsAt(h, d.Now());
  return 1;
}

int32_t kovaSim_GetHandShape(int32_t shape, float objectWidth, KovaSimHandPose* out) {
  if (out == nullptr) return 0;
  const std::optional<KovaSimHandPose> pose = kova_sim::HandShape(shape, objectWidth);
  if (!pose) {
    LogLine("kovaSim_GetHandShape: no shape %d for width %g m", shape,
            static_cast<double>(objectWidth));
    return 0;
  }
  *out = *pose;
  return 1;
}

const char* kovaSim_HandShapeName(int32_t shape) {
  return kova_sim::HandShapeName(shape);
}

int32_t kovaSim_HandShapeFromName(const char* name) {
  return kova_sim::HandShapeFromName(name);
}

void kovaSim_BlendHandPoses(const KovaSimHandPose* a, const KovaSimHandPose* b, float t,
                            KovaSimHandPose* out) {
  if (a == nullptr || b == nullptr || out == nullptr) return;
  // std::clamp would let a NaN through, so it is turned into 0 first; 1.5 becomes 1.
  const float u = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  *out = kova_sim::Blend(*a, *b, u);
}

}  // extern "C"

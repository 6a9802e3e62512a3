#include "joint_angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kova_sim {
namespace {

// The record as a flat run of floats: five fingers of three bends and a spread, the thumb's
// opposition, four in-palm bones.
constexpr int kFloats = sizeof(KovaSimHandPose) / sizeof(float);
static_assert(kFloats == 5 * 4 + 1 + 4, "the hand pose is a plain run of angles");

struct Range {
  float lo, hi;
};

// Ranges of motion of an adult hand, degrees.
constexpr Range kKnuckle{-30, 90};      // hyperextension to a right angle
constexpr Range kMiddle{0, 110};        // the middle joint does not overextend
constexpr Range kEnd{-10, 90};          // a little overextension
constexpr Range kSpread{-20, 20};       // sideways at the knuckle
constexpr Range kPalmArch{0, 20};       // the in-palm bones cup the palm (ring and little most)
constexpr Range kThumbRoot{-20, 60};    // off the palm's plane, towards the front
constexpr Range kThumbSpread{-35, 25};  // 0..60 from the index line; at rest 35
constexpr Range kThumbOpposition{-20, 90};
constexpr Range kThumbKnuckle{-10, 60};
constexpr Range kThumbEnd{-20, 80};

struct Ranges {
  Range r[kFloats];
};

constexpr Ranges MakeRanges() {
  Ranges t{};
  int i = 0;
  t.r[i++] = kThumbRoot;
  t.r[i++] = kThumbKnuckle;
  t.r[i++] = kThumbEnd;
  t.r[i++] = kThumbSpread;
  for (int f = 1; f < KOVA_SIM_FINGERS; ++f) {
    t.r[i++] = kKnuckle;
    t.r[i++] = kMiddle;
    t.r[i++] = kEnd;
    t.r[i++] = kSpread;
  }
  t.r[i++] = kThumbOpposition;
  for (int k = 0; k < 4; ++k) t.r[i++] = kPalmArch;
  return t;
}
constexpr Ranges kRanges = MakeRanges();

// Degrees a full curl bends each joint, thumb to little finger, root joint first.
constexpr float kCurlBend[KOVA_SIM_FINGERS][3] = {
    {20, 40, 50}, {70, 95, 65}, {70, 95, 65}, {70, 95, 65}, {70, 95, 65}};
constexpr float kCurlPalmArch = 5;

void ToFloats(const KovaSimHandPose& p, float (&v)[kFloats]) {
  std::memcpy(v, &p, sizeof v);
}
KovaSimHandPose FromFloats(const float (&v)[kFloats]) {
  KovaSimHandPose p;
  std::memcpy(&p, v, sizeof v);
  return p;
}

}  // namespace

bool IsFinite(const KovaSimHandPose& pose) {
  float v[kFloats];
  ToFloats(pose, v);
  return std::all_of(std::begin(v), std::end(v), [](float x) { return std::isfinite(x); });
}

KovaSimHandPose Clamped(const KovaSimHandPose& pose) {
  float v[kFloats];
  ToFloats(pose, v);
  for (int i = 0; i < kFloats; ++i) v[i] = std::clamp(v[i], kRanges.r[i].lo, kRanges.r[i].hi);
  return FromFloats(v);
}

KovaSimHandPose Blend(const KovaSimHandPose& a, const KovaSimHandPose& b, double t) {
  float va[kFloats], vb[kFloats], out[kFloats];
  ToFloats(a, va);
  ToFloats(b, vb);
  for (int i = 0; i < kFloats; ++i) out[i] = static_cast<float>(va[i] + (vb[i] - va[i]) * t);
  return FromFloats(out);
}

void ApplyCurl(KovaSimHandPose& pose, int finger, float curl) {
  if (finger < 0 || finger >= KOVA_SIM_FINGERS) return;
  const float c = std::isnan(curl) ? 0.0f : std::clamp(curl, 0.0f, 1.0f);
  KovaSimFingerPose& f = pose.finger[finger];
  for (int j = 0; j < 3; ++j) f.bend[j] = kCurlBend[finger][j] * c;
  f.spread = 0;
  if (finger == KOVA_SIM_THUMB) {
    pose.thumbOpposition = 0;
  } else {
    pose.palmArch[finger - 1] = kCurlPalmArch * c;
  }
}

float CurlOf(const KovaSimHandPose& pose, int finger) {
  if (finger < 0 || finger >= KOVA_SIM_FINGERS) return 0.0f;
  float bent = 0, full = 0;
  for (int j = 0; j < 3; ++j) {
    bent += pose.finger[finger].bend[j];
    full += kCurlBend[finger][j];
  }
  return std::clamp(bent / full, 0.0f, 1.0f);
}

}  // namespace kova_sim

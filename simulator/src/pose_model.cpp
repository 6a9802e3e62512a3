#include "pose_model.h"

#include <cmath>
#include <cstring>

namespace kova_sim {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

struct Vec3 {
  float x, y, z;
};
struct Quat {
  float x, y, z, w;
};

Quat Mul(const Quat& a, const Quat& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Rotate(const Quat& q, const Vec3& v) {
  // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t{2 * (u.y * v.z - u.z * v.y), 2 * (u.z * v.x - u.x * v.z),
               2 * (u.x * v.y - u.y * v.x)};
  return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
          v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

Vec3 Add(const Vec3& a, const Vec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Scene convention: R = Ry * Rx * Rz, angles in degrees.
Quat FromEuler(const Vec3& e) {
  const float hx = e.x * kDeg * 0.5f, hy = e.y * kDeg * 0.5f, hz = e.z * kDeg * 0.5f;
  const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  return Mul(Mul(qy, qx), qz);
}

float Wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  return r;
}

Vec3 ToEuler(const Quat& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(n > 1e-6f)) return {0, 0, 0};
  const float x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;
  const float m00 = 1 - 2 * (y * y + z * z), m02 = 2 * (x * z + w * y);
  const float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
  const float m20 = 2 * (x * z - w * y), m22 = 1 - 2 * (x * x + y * y);
  const float sx = std::fmax(-1.0f, std::fmin(1.0f, -m12));
  Vec3 e;
  e.x = std::asin(sx);
  if (std::fabs(sx) < 0.9999f) {
    e.y = std::atan2(m02, m22);
    e.z = std::atan2(m10, m11);
  } else {  // looking straight up or down: put the whole yaw into y
    e.y = std::atan2(-m20, m00);
    e.z = 0;
  }
  return {Wrap360(e.x / kDeg), Wrap360(e.y / kDeg), Wrap360(e.z / kDeg)};
}

// Bone table: parent, offset from the parent in the parent's frame for a right hand (metres;
// fingers along +Z, palm towards -Y, thumb towards -X), rest yaw in degrees for a right hand,
// the finger it belongs to (-1 none) and its joint: 0..2 the finger's joints from the root, -1
// the in-palm bone of a long finger.
struct BoneDef {
  int parent;
  Vec3 offset;
  float restYaw;
  int finger;
  int joint;
};

constexpr BoneDef kBones[KOVA_GLOVE_BONE_COUNT] = {
    {-1, {0, 0, -0.25f}, 0, -1, 0},              // ForeArm (placed behind the wrist)
    {-1, {0, 0, 0}, 0, -1, 0},                   // Hand (the wrist)
    {1, {-0.022f, -0.012f, 0.025f}, -35, 0, 0},  // HandThumb1
    {2, {0, 0, 0.040f}, 0, 0, 1},                // HandThumb2
    {3, {0, 0, 0.032f}, 0, 0, 2},                // HandThumb3
    {1, {-0.020f, 0, 0.020f}, -6, 1, -1},        // InHandIndex
    {5, {0, 0, 0.068f}, 0, 1, 0},                // HandIndex1
    {6, {0, 0, 0.040f}, 0, 1, 1},                // HandIndex2
    {7, {0, 0, 0.025f}, 0, 1, 2},                // HandIndex3
    {1, {0, 0, 0.022f}, 0, 2, -1},               // InHandMiddle
    {9, {0, 0, 0.066f}, 0, 2, 0},                // HandMiddle1
    {10, {0, 0, 0.045f}, 0, 2, 1},               // HandMiddle2
    {11, {0, 0, 0.028f}, 0, 2, 2},               // HandMiddle3
    {1, {0.018f, 0, 0.020f}, 5, 3, -1},          // InHandRing
    {13, {0, 0, 0.062f}, 0, 3, 0},               // HandRing1
    {14, {0, 0, 0.042f}, 0, 3, 1},               // HandRing2
    {15, {0, 0, 0.026f}, 0, 3, 2},               // HandRing3
    {1, {0.034f, -0.003f, 0.018f}, 10, 4, -1},   // InHandPinky
    {17, {0, 0, 0.056f}, 0, 4, 0},               // HandPinky1
    {18, {0, 0, 0.032f}, 0, 4, 1},               // HandPinky2
    {19, {0, 0, 0.019f}, 0, 4, 2},               // HandPinky3
};

// Right-hand yaw of a positive spread: away from the middle finger, the middle finger towards
// the thumb.
constexpr float kSpreadYaw[KOVA_SIM_FINGERS] = {-1, -1, -1, 1, 1};

// The bone's Euler angles (scene convention) for a right hand: bend about X, the rest yaw plus
// the spread at a finger's root about Y, and the thumb's opposition about its own length.
Vec3 RightHandAngles(const BoneDef& b, const KovaSimHandPose& q) {
  if (b.joint < 0) return {q.palmArch[b.finger - 1], b.restYaw, 0};
  const KovaSimFingerPose& f = q.finger[b.finger];
  if (b.joint > 0) return {f.bend[b.joint], b.restYaw, 0};
  const float roll = b.finger == KOVA_SIM_THUMB ? q.thumbOpposition : 0.0f;
  return {f.bend[0], b.restYaw + kSpreadYaw[b.finger] * f.spread, roll};
}

}  // namespace

void BuildFrame(GloveMod hand, const HandPose& pose, GloveBVHData& out) {
  std::memset(&out, 0, sizeof out);
  const bool right = hand == GloveMod::GM_RightGlove;
  const float mirror = right ? 1.0f : -1.0f;  // the left hand is the right one mirrored in X

  // Wrist orientation and position in scene axes.
  Quat wrist;
  Vec3 wristPos{0, 0, 0};
  if (pose.withOptical) {
    const float* q = pose.opticalQuat;  // pushed as [w, x, y, z] with z mirrored
    wrist = {q[1], q[2], -q[3], -q[0]};
    wristPos = {pose.opticalPos[0], pose.opticalPos[1], -pose.opticalPos[2]};
  } else {
    wrist = FromEuler({pose.wristEuler[0], pose.wristEuler[1], pose.wristEuler[2]});
  }

  Vec3 local[KOVA_GLOVE_BONE_COUNT];  // per-bone Euler angles sent, scene convention
  Quat world[KOVA_GLOVE_BONE_COUNT];
  Vec3 pos[KOVA_GLOVE_BONE_COUNT];
  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    const BoneDef& b = kBones[i];
    if (i <= 1) {
      world[i] = wrist;
      const Vec3 e = ToEuler(wrist);
      // Hand models carry a half turn about Y that they add back to the received angle.
      local[i] = {e.x, Wrap360(e.y - 180.0f), e.z};
      pos[i] = i == 0 ? Add(wristPos, Rotate(wrist, b.offset)) : wristPos;
      continue;
    }
    // The left hand mirrors yaw and roll. Adding +0 keeps an unrolled bone's roll +0 on both
    // hands, as the frames always carried it.
    const Vec3 e = RightHandAngles(b, pose.joints);
    local[i] = {e.x, mirror * e.y, mirror * e.z + 0.0f};
    const Vec3 offset{mirror * b.offset.x, b.offset.y, b.offset.z};
    pos[i] = Add(pos[b.parent], Rotate(world[b.parent], offset));
    world[i] = Mul(world[b.parent], FromEuler(local[i]));
  }

  out.glove = hand;
  out.bUpdate = 1;
  out.bWithDisp = pose.withOptical ? 1 : 0;
  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    // The receiving side reads the triple (a, b, c) as Euler angles (b, -a, -c).
    const float a = -local[i].y, bb = local[i].x, c = -local[i].z;
    float* r = pose.withOptical ? &out.data[6 * i + 3] : &out.data[3 + 3 * i];
    r[0] = a;
    r[1] = bb;
    r[2] = c;
    if (pose.withOptical) {
      out.data[6 * i] = pos[i].x;
      out.data[6 * i + 1] = pos[i].y;
      out.data[6 * i + 2] = pos[i].z;
    }
  }
  out.dataCount = pose.withOptical ? 6 * KOVA_GLOVE_BONE_COUNT : 3 + 3 * KOVA_GLOVE_BONE_COUNT;
}

}  // namespace kova_sim

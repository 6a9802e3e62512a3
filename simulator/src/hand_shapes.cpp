#include "hand_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "joint_angles.h"

namespace kova_sim {
namespace {

// Angles in degrees, found on the hand model the system builds (its bone lengths are those of
// the frames' bone table) and checked there by the hand-shape tests.
struct Thumb {
  float root, knuckle, end, spread, opposition;
};
struct Finger {
  float knuckle, middle, end, spread;
};

KovaSimHandPose Make(const Thumb& t, const Finger (&f)[4], const float (&arch)[4]) {
  KovaSimHandPose p{};
  p.finger[KOVA_SIM_THUMB] = {{t.root, t.knuckle, t.end}, t.spread};
  p.thumbOpposition = t.opposition;
  for (int i = 0; i < 4; ++i) {
    p.finger[i + 1] = {{f[i].knuckle, f[i].middle, f[i].end}, f[i].spread};
    p.palmArch[i] = arch[i];
  }
  return p;
}

constexpr float kFlatArch[4] = {0, 0, 0, 0};
constexpr float kLooseArch[4] = {0, 1, 3, 5};
constexpr float kFistArch[4] = {0, 2, 6, 10};

constexpr Thumb kThumbAtRest{0, 0, 0, 0, 0};
// Over the middle bones of the index and middle finger.
constexpr Thumb kThumbOverFingers{0, 58, 58, 0, 30};
// Opposed: its tip on the index tip.
constexpr Thumb kThumbOnIndex{30, 16, 39, -7, 60};
constexpr Finger kIndexOnThumb{46, 56, 34, -16};

// Straight, a little apart.
constexpr Finger kStraight[4] = {{0, 0, 0, 5}, {0, 0, 0, 0}, {0, 0, 0, 5}, {0, 0, 0, 10}};
// Rolled into the palm: every tip within 3 cm of the palm, inside the fist windows the
// interaction fingers test.
constexpr Finger kRolled[4] = {{90, 88, 65, 0}, {90, 90, 65, 0}, {88, 92, 70, 0}, {85, 98, 70, 0}};
// Middle, ring and little finger loosely bent beside a pinch, bent enough not to read as flat.
constexpr Finger kBesidePinch[3] = {{45, 55, 30, 0}, {50, 55, 30, 0}, {55, 55, 30, 0}};

// The object pinch by width, one key per centimetre from 1 cm: the thumb and index finger;
// widths between keys blend the two nearest.
struct WidthKey {
  Thumb thumb;
  Finger index;
};
constexpr WidthKey kWidthKeys[] = {
    {{48, 18, 34, -1, 89}, {56, 50, 13, -20}},  // 1 cm
    {{49, 17, 32, 7, 90}, {50, 48, 13, -20}},   // 2 cm
    {{52, 22, 30, 17, 89}, {45, 52, 10, -20}},  // 3 cm
    {{45, 17, 33, 19, 77}, {47, 41, 18, -20}},  // 4 cm
    {{52, 20, 31, 25, 85}, {38, 49, 12, -20}},  // 5 cm
    {{57, 14, 34, 25, 90}, {35, 44, 16, -20}},  // 6 cm
    {{57, 17, 33, 25, 90}, {24, 48, 13, -20}},  // 7 cm
    {{56, -3, 45, 25, 90}, {24, 55, 9, -20}},   // 8 cm
};
constexpr int kWidthKeyCount = sizeof kWidthKeys / sizeof kWidthKeys[0];
constexpr Finger kBesideObject[3] = {{45, 50, 20, 0}, {50, 55, 25, 0}, {55, 55, 25, 0}};

KovaSimHandPose ObjectPinchKey(int k) {
  const WidthKey& w = kWidthKeys[k];
  const Finger fingers[4] = {w.index, kBesideObject[0], kBesideObject[1], kBesideObject[2]};
  return Make(w.thumb, fingers, kLooseArch);
}

KovaSimHandPose ObjectPinch(float width) {
  const float at = (width - KOVA_SIM_PINCH_WIDTH_MIN) / 0.01f;  // key index, fractional
  const int k = std::min(static_cast<int>(at), kWidthKeyCount - 2);
  return Blend(ObjectPinchKey(k), ObjectPinchKey(k + 1), at - static_cast<float>(k));
}

const char* const kNames[KOVA_SIM_SHAPES] = {"flat",         "relaxed", "fist",
                                             "index_point",  "pinch",   "pinch_object",
                                             "middle_pinch", "ok",      "carry"};

}  // namespace

std::optional<KovaSimHandPose> HandShape(int shape, float objectWidth) {
  switch (shape) {
    case KOVA_SIM_SHAPE_FLAT:
      return Make(kThumbAtRest, kStraight, kFlatArch);
    case KOVA_SIM_SHAPE_RELAXED: {
      constexpr Finger loose[4] = {
          {20, 35, 25, 3}, {25, 40, 25, 0}, {30, 45, 25, 3}, {35, 50, 25, 6}};
      return Make({15, 10, 10, -10, 20}, loose, kLooseArch);
    }
    case KOVA_SIM_SHAPE_FIST:
      return Make(kThumbOverFingers, kRolled, kFistArch);
    case KOVA_SIM_SHAPE_INDEX_POINT: {
      const Finger f[4] = {{0, 0, 0, 0}, kRolled[1], kRolled[2], kRolled[3]};
      return Make(kThumbOverFingers, f, kFistArch);
    }
    case KOVA_SIM_SHAPE_PINCH: {
      const Finger f[4] = {kIndexOnThumb, kBesidePinch[0], kBesidePinch[1], kBesidePinch[2]};
      return Make(kThumbOnIndex, f, kLooseArch);
    }
    case KOVA_SIM_SHAPE_PINCH_OBJECT:
      if (!(objectWidth >= KOVA_SIM_PINCH_WIDTH_MIN && objectWidth <= KOVA_SIM_PINCH_WIDTH_MAX)) {
        return std::nullopt;
      }
      return ObjectPinch(objectWidth);
    case KOVA_SIM_SHAPE_MIDDLE_PINCH: {
      // The index stays out of the way, nearly straight.
      const Finger f[4] = {{10, 10, 5, 0}, {50, 60, 37, -4}, kBesidePinch[1], kBesidePinch[2]};
      return Make({35, 26, 34, -22, 60}, f, kLooseArch);
    }
    case KOVA_SIM_SHAPE_OK: {
      const Finger f[4] = {kIndexOnThumb, kStraight[1], kStraight[2], kStraight[3]};
      return Make(kThumbOnIndex, f, kFlatArch);
    }
    case KOVA_SIM_SHAPE_CARRY: {
      // Fingers together and barely bent, the thumb along the index: a tray for an upturned
      // palm.
      constexpr Finger f[4] = {{10, 8, 5, 0}, {10, 8, 5, 0}, {10, 8, 5, 0}, {10, 8, 5, 0}};
      return Make({0, 5, 5, -15, 0}, f, kFlatArch);
    }
    default:
      return std::nullopt;
  }
}

const char* HandShapeName(int shape) {
  return shape >= 0 && shape < KOVA_SIM_SHAPES ? kNames[shape] : nullptr;
}

int HandShapeFromName(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < KOVA_SIM_SHAPES; ++i) {
    if (std::strcmp(kNames[i], name) == 0) return i;
  }
  return -1;
}

}  // namespace kova_sim

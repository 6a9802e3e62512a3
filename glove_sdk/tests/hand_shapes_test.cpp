// The simulator's named hand shapes on the hand model the program builds: the shapes go through
// the loaded simulated library, the session and the hand-pose component into both rigs, and the
// distances and joint angles that define each shape are measured on the rig's joints.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>

#include "glove_scene.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace {

using KOVA::Bones;
using KOVA::Hand;

constexpr int kThumb = 0, kIndex = 1, kMiddle = 2, kRing = 3, kPinky = 4;
constexpr float kDeg = 57.29578f;

// The angle at b between a - b and c - b, as the interaction fingers compute it: 180 straight,
// 0 folded flat.
float JointAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 u = a - b, v = c - b;
  const float root = std::sqrt(glm::dot(u, u) * glm::dot(v, v));
  if (root < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(u, v) / root, -1.0f, 1.0f)) * kDeg;
}

float SegmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

float TriangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                       const glm::vec3& c) {
  const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const float height = glm::dot(p - a, n);
  const glm::vec3 q = p - height * n;
  const auto inside = [&](const glm::vec3& u, const glm::vec3& v) {
    return glm::dot(glm::cross(v - u, q - u), n) >= 0;
  };
  if (inside(a, b) && inside(b, c) && inside(c, a)) return std::abs(height);
  return std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
}

// One finger of the rig: its four joints, root first, and the direction its end pad faces.
struct Finger {
  std::array<glm::vec3, 4> j;
  glm::vec3 pad;
  float b() const { return JointAngle(j[0], j[1], j[2]); }  // at the middle joint
  float a() const { return JointAngle(j[1], j[2], j[3]); }  // at the end joint
  float c() const { return JointAngle(j[0], j[2], j[3]); }  // root, end joint, tip
  // The interaction fingers' flat test.
  bool Flat() const { return a() >= 165 || b() >= 165; }
  const glm::vec3& tip() const { return j[3]; }
};

// The fist windows of the interaction fingers (x the middle joint, y the end joint).
bool Fist(int finger, const Finger& f) {
  struct Window {
    float xLo, xHi, yLo, yHi;
  };
  constexpr Window w[5] = {{0, 0, 0, 0},
                           {80, 128, 100, 127},
                           {68, 114, 95, 130},
                           {70, 107, 95, 125},
                           {65, 100, 95, 126}};
  const Window& k = w[finger];
  return finger != kThumb && f.b() > k.xLo && f.b() < k.xHi && f.a() > k.yLo && f.a() < k.yHi;
}

// The index finger's rejection window of the pinch trigger.
bool IndexPinchRejected(const Finger& f) {
  return f.a() > 103 && f.a() < 123 && f.b() > 93 && f.b() < 103;
}

struct HandMeasure {
  std::array<Finger, 5> finger;
  glm::vec3 wrist;
  glm::vec3 palmFace;             // the hand bone's -Y, where the palm faces
  std::array<glm::vec3, 4> palm;  // index base and knuckle, little finger knuckle and base

  float TipDistance(int f, int g) const { return glm::length(finger[f].tip() - finger[g].tip()); }
  float TipToPalm(int f) const {
    return std::min(TriangleDistance(finger[f].tip(), palm[0], palm[1], palm[2]),
                    TriangleDistance(finger[f].tip(), palm[0], palm[2], palm[3]));
  }
  // The index tip to the thumb's third bone (from its last joint to its tip).
  float IndexTipToThumbEnd() const {
    return SegmentDistance(finger[kIndex].tip(), finger[kThumb].j[2], finger[kThumb].j[3]);
  }
  // Angle between finger f's pad and the direction to finger g's tip, degrees.
  float PadOffTip(int f, int g) const {
    const glm::vec3 to = glm::normalize(finger[g].tip() - finger[f].tip());
    return std::acos(std::clamp(glm::dot(finger[f].pad, to), -1.0f, 1.0f)) * kDeg;
  }
};

enum class Gesture { kNone, kFist, kIndexPoint, kOk, kFlat };

// The recognition order of the interaction hand, on measured joints; the thumb's third bone
// touching the index tip stands for its contact colliders meeting.
Gesture Recognise(const HandMeasure& m) {
  const auto all = [&](std::initializer_list<int> fs, auto test) {
    return std::all_of(fs.begin(), fs.end(), [&](int f) { return test(f); });
  };
  const auto fist = [&](int f) { return Fist(f, m.finger[f]); };
  const auto flat = [&](int f) { return m.finger[f].Flat(); };
  if (all({kIndex, kMiddle, kRing, kPinky}, fist)) return Gesture::kFist;
  if (flat(kIndex) && all({kMiddle, kRing, kPinky}, fist)) return Gesture::kIndexPoint;
  if (m.IndexTipToThumbEnd() < 0.01f && all({kMiddle, kRing, kPinky}, flat)) return Gesture::kOk;
  if (all({kIndex, kMiddle, kRing, kPinky}, flat)) return Gesture::kFlat;
  return Gesture::kNone;
}

class HandShapes : public hands_test::GloveScene {
 protected:
  void SetUp() override {
    GloveScene::SetUp();
    Connect();
    if (HasFatalFailure()) return;
    for (Hand side : {Hand::LEFT, Hand::RIGHT}) {
      const size_t s = static_cast<size_t>(side);
      rig[s] = KOVA::BuildHandRig(*world, side, {.addController = true});
      auto& pose = rig[s].root->AddComponent<KOVA::KOVA_InertiaInstance>();
      pose.HandType = side;
      pose.m_Root = &rig[s].root->transform();
      ASSERT_EQ(pose.AutoBindBones(side), 21);
    }
  }

  KovaSimHandPose Shape(int shape, float width = 0) {
    KovaSimHandPose p{};
    EXPECT_EQ(kovaSim_GetHandShape(shape, width, &p), 1) << kovaSim_HandShapeName(shape);
    return p;
  }

  // Both gloves take the pose; steps until the session has read the frames and the hand-pose
  // components have applied them.
  void Show(const KovaSimHandPose& pose) {
    ASSERT_EQ(kovaSim_SetHandPose(GloveMod::GM_LeftGlove, &pose), 1);
    ASSERT_EQ(kovaSim_SetHandPose(GloveMod::GM_RightGlove, &pose), 1);
    ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
    ASSERT_TRUE(StepUntil([] { return kovaSim_PendingFrames() == 0; }));
    ASSERT_TRUE(StepWorkerCycles(2));
    world->Frame();
  }

  HandMeasure Measure(Hand side) const {
    const KOVA::HandRig& r = rig[static_cast<size_t>(side)];
    const auto at = [&](Bones b) { return r.bone(b)->position(); };
    constexpr Bones kFirst[5] = {Bones::HandThumb1, Bones::HandIndex1, Bones::HandMiddle1,
                                 Bones::HandRing1, Bones::HandPinky1};
    HandMeasure m;
    for (size_t f = 0; f < 5; ++f) {
      const int first = static_cast<int>(kFirst[f]);
      for (int k = 0; k < 3; ++k)
        m.finger[f].j[static_cast<size_t>(k)] = at(static_cast<Bones>(first + k));
      m.finger[f].j[3] = r.tips[f]->position();
      m.finger[f].pad = r.bone(static_cast<Bones>(first + 2))->TransformDirection({0, -1, 0});
    }
    m.wrist = at(Bones::Hand);
    m.palmFace = r.bone(Bones::Hand)->TransformDirection({0, -1, 0});
    m.palm = {at(Bones::InHandIndex), at(Bones::HandIndex1), at(Bones::HandPinky1),
              at(Bones::InHandPinky)};
    return m;
  }

  std::array<KOVA::HandRig, 2> rig;
};

constexpr Hand kSides[] = {Hand::LEFT, Hand::RIGHT};
const char* SideName(Hand side) {
  return side == Hand::LEFT ? "left" : "right";
}

// Every shape reads as the gesture it is meant to be; prints the joint angles the finger
// predicates read (b at the middle joint, a at the end joint, c from root over the end joint to
// the tip) so they can be compared with the predicates' windows.
TEST_F(HandShapes, EachShapeReadsAsItsGesture) {
  struct Case {
    int shape;
    Gesture gesture;
  };
  const Case cases[] = {
      {KOVA_SIM_SHAPE_FLAT, Gesture::kFlat},
      {KOVA_SIM_SHAPE_RELAXED, Gesture::kNone},
      {KOVA_SIM_SHAPE_FIST, Gesture::kFist},
      {KOVA_SIM_SHAPE_INDEX_POINT, Gesture::kIndexPoint},
      {KOVA_SIM_SHAPE_PINCH, Gesture::kNone},
      {KOVA_SIM_SHAPE_PINCH_OBJECT, Gesture::kNone},
      {KOVA_SIM_SHAPE_MIDDLE_PINCH, Gesture::kNone},
      {KOVA_SIM_SHAPE_OK, Gesture::kOk},
      {KOVA_SIM_SHAPE_CARRY, Gesture::kFlat},
  };
  std::printf("%-13s %-17s %-17s %-17s %-17s %-17s\n", "shape (b a c)", "thumb", "index", "middle",
              "ring", "little");
  for (const Case& c : cases) {
    const char* name = kovaSim_HandShapeName(c.shape);
    Show(Shape(c.shape, 0.04f));
    for (Hand side : kSides) {
      const HandMeasure m = Measure(side);
      EXPECT_EQ(Recognise(m), c.gesture) << name << ", " << SideName(side) << " hand";
      if (side == Hand::LEFT) {
        std::printf("%-13s", name);
        for (const Finger& f : m.finger) std::printf(" %5.1f %5.1f %5.1f", f.b(), f.a(), f.c());
        std::printf("\n");
      }
    }
  }
}

// Pinches: tips within 1 cm; both fingers bent past the pinch trigger's 140 degrees, the index
// outside its rejection window; fingers that take no part stay away.
TEST_F(HandShapes, PinchesBringTheTipsTogether) {
  struct Case {
    int shape;
    int partner;
    int bystander;
  };
  const Case cases[] = {{KOVA_SIM_SHAPE_PINCH, kIndex, kMiddle},
                        {KOVA_SIM_SHAPE_MIDDLE_PINCH, kMiddle, kIndex}};
  for (const Case& c : cases) {
    Show(Shape(c.shape));
    for (Hand side : kSides) {
      SCOPED_TRACE(std::string(kovaSim_HandShapeName(c.shape)) + ", " + SideName(side));
      const HandMeasure m = Measure(side);
      EXPECT_LT(m.TipDistance(kThumb, c.partner), 0.01f);
      EXPECT_GT(m.TipDistance(kThumb, c.bystander), 0.025f);
      EXPECT_LT(m.finger[kThumb].c(), 140.0f);
      EXPECT_LT(m.finger[c.partner].c(), 140.0f);
      EXPECT_FALSE(IndexPinchRejected(m.finger[kIndex]));
      std::printf("%s %s: thumb to partner tip %.2f cm\n", kovaSim_HandShapeName(c.shape),
                  SideName(side), 100 * m.TipDistance(kThumb, c.partner));
    }
  }
}

// The opened pinch spans the object: the thumb and index tips the width apart (within 0.5 cm),
// each pad turned towards the other tip (within 50 degrees), both still bent as a pinch.
TEST_F(HandShapes, ObjectPinchHoldsTheTipsTheWidthApartFacingEachOther) {
  for (float width : {0.02f, 0.035f, 0.04f, 0.06f, 0.08f}) {
    Show(Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, width));
    for (Hand side : kSides) {
      SCOPED_TRACE(std::to_string(width) + " m, " + SideName(side));
      const HandMeasure m = Measure(side);
      EXPECT_NEAR(m.TipDistance(kThumb, kIndex), width, 0.005f);
      EXPECT_LT(m.PadOffTip(kThumb, kIndex), 50.0f);
      EXPECT_LT(m.PadOffTip(kIndex, kThumb), 50.0f);
      EXPECT_LT(m.finger[kThumb].c(), 140.0f);
      EXPECT_LT(m.finger[kIndex].c(), 140.0f);
      EXPECT_FALSE(IndexPinchRejected(m.finger[kIndex]));
      std::printf("object %.1f cm %s: tips %.2f cm apart, pads %.0f and %.0f deg off\n",
                  100 * width, SideName(side), 100 * m.TipDistance(kThumb, kIndex),
                  m.PadOffTip(kThumb, kIndex), m.PadOffTip(kIndex, kThumb));
    }
  }
  KovaSimHandPose p{};
  EXPECT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_PINCH_OBJECT, 0.005f, &p), 0);
  EXPECT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_PINCH_OBJECT, 0.09f, &p), 0);
}

// OK sign: the index tip on the thumb's third bone, the other three fingers flat. Fist: every
// fingertip of the four fingers within 3 cm of the palm.
TEST_F(HandShapes, OkSignAndFist) {
  Show(Shape(KOVA_SIM_SHAPE_OK));
  for (Hand side : kSides) {
    SCOPED_TRACE(SideName(side));
    const HandMeasure m = Measure(side);
    EXPECT_LT(m.IndexTipToThumbEnd(), 0.01f);
    EXPECT_FALSE(m.finger[kIndex].Flat());
    std::printf("ok %s: index tip to the thumb's third bone %.2f cm\n", SideName(side),
                100 * m.IndexTipToThumbEnd());
  }
  Show(Shape(KOVA_SIM_SHAPE_FIST));
  for (Hand side : kSides) {
    SCOPED_TRACE(SideName(side));
    const HandMeasure m = Measure(side);
    for (int f : {kIndex, kMiddle, kRing, kPinky}) {
      EXPECT_LT(m.TipToPalm(f), 0.03f) << "finger " << f;
      std::printf("fist %s: finger %d tip to palm %.2f cm\n", SideName(side), f,
                  100 * m.TipToPalm(f));
    }
    std::printf("fist %s: thumb tip to palm %.2f cm\n", SideName(side), 100 * m.TipToPalm(kThumb));
  }
}

// Flat: every joint angle of every finger at least 165 degrees. Carry: as flat, and with the
// wrist turned palm up the palm faces up and the fingers lie along the palm, as a lift reads it
// (the fold of the angle wrist-knuckle-tip within 45 degrees of straight).
TEST_F(HandShapes, FlatAndCarryingHands) {
  for (int shape : {KOVA_SIM_SHAPE_FLAT, KOVA_SIM_SHAPE_CARRY}) {
    kovaSim_SetWristEuler(GloveMod::GM_LeftGlove, 0, 0, 180);
    kovaSim_SetWristEuler(GloveMod::GM_RightGlove, 0, 0, 180);
    Show(Shape(shape));
    for (Hand side : kSides) {
      SCOPED_TRACE(std::string(kovaSim_HandShapeName(shape)) + ", " + SideName(side));
      const HandMeasure m = Measure(side);
      for (int f = kThumb; f <= kPinky; ++f) {
        EXPECT_GE(m.finger[f].b(), 165.0f) << "finger " << f;
        EXPECT_GE(m.finger[f].a(), 165.0f) << "finger " << f;
      }
      EXPECT_LT(std::acos(std::clamp(m.palmFace.y, -1.0f, 1.0f)) * kDeg, 25.0f);
      for (int f : {kIndex, kMiddle, kRing}) {
        for (int tip : {2, 3}) {
          const float angle = JointAngle(m.wrist, m.finger[f].j[0], m.finger[f].j[tip]);
          const float fold = angle > 90 ? angle - 180 : angle;
          EXPECT_GT(fold, -45.0f) << "finger " << f;
          EXPECT_LT(fold, 45.0f) << "finger " << f;
        }
      }
    }
  }
}

}  // namespace

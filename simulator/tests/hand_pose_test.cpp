// The hand pose of the control interface: whole poses into frames, ranges, pose scripts, how
// they meet the finger curls, and the named shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "sim_fixture.h"

namespace {

struct Euler {
  float x, y, z;
};

// The scene Euler angles a frame gives bone `bone`: (b, -a, -c) of its triple.
Euler SceneEuler(const GloveBVHData& f, int bone) {
  const float* r = &f.data[3 + 3 * bone];
  return {r[1], -r[0], -r[2]};
}

class HandPoseTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    kovaSim_SetAutoFrames(0);
    kovaDongleStart(nullptr);
  }
  // The newest frame of each hand: [0] left, [1] right.
  void Frames(GloveBVHData (&out)[2]) {
    ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
    for (const GloveBVHData& f : DrainFrames()) out[f.glove == GloveMod::GM_RightGlove] = f;
  }
  static KovaSimHandPose Pose(GloveMod hand) {
    KovaSimHandPose p{};
    EXPECT_EQ(kovaSim_GetHandPose(hand, &p), 1);
    return p;
  }
};

TEST_F(HandPoseTest, EveryAngleReachesItsBoneAndAxisMirroredOnTheLeft) {
  KovaSimHandPose p{};
  p.finger[KOVA_SIM_THUMB] = {{12, 34, 56}, 10};
  p.thumbOpposition = 40;
  p.finger[KOVA_SIM_INDEX] = {{45, 60, 20}, 8};
  p.finger[KOVA_SIM_MIDDLE] = {{-20, 5, -5}, 4};
  p.finger[KOVA_SIM_RING] = {{30, 0, 0}, 6};
  p.finger[KOVA_SIM_PINKY] = {{0, 100, 80}, 12};
  p.palmArch[3] = 15;
  ASSERT_EQ(kovaSim_SetHandPose(GloveMod::GM_LeftGlove, &p), 1);
  ASSERT_EQ(kovaSim_SetHandPose(GloveMod::GM_RightGlove, &p), 1);
  GloveBVHData f[2];
  Frames(f);

  // Right-hand Euler angles; the left hand negates y and z. A positive spread turns a finger
  // away from the middle finger: towards -X (the thumb's side) for thumb, index and middle on a
  // right hand, towards +X for ring and little finger. The thumb rests 35 degrees out.
  struct Case {
    int bone;
    Euler right;
  };
  const Case cases[] = {
      {2, {12, -35 - 10, 40}}, {3, {34, 0, 0}},   {4, {56, 0, 0}},    {6, {45, -8, 0}},
      {7, {60, 0, 0}},         {8, {20, 0, 0}},   {10, {-20, -4, 0}}, {11, {5, 0, 0}},
      {12, {-5, 0, 0}},        {14, {30, 6, 0}},  {18, {0, 12, 0}},   {19, {100, 0, 0}},
      {20, {80, 0, 0}},        {17, {15, 10, 0}},  // little finger's in-palm bone: its rest yaw
      {5, {0, -6, 0}},                             // index in-palm bone, no arch
  };
  for (const Case& c : cases) {
    for (int h = 0; h < 2; ++h) {
      const float m = h == 1 ? 1.0f : -1.0f;
      const Euler e = SceneEuler(f[h], c.bone);
      EXPECT_NEAR(e.x, c.right.x, 1e-4f) << "bone " << c.bone << " hand " << h;
      EXPECT_NEAR(e.y, m * c.right.y, 1e-4f) << "bone " << c.bone << " hand " << h;
      EXPECT_NEAR(e.z, m * c.right.z, 1e-4f) << "bone " << c.bone << " hand " << h;
    }
  }
}

TEST_F(HandPoseTest, AnglesAreClampedToTheHandsRangesAndBadPosesRefused) {
  KovaSimHandPose p{};
  p.finger[KOVA_SIM_INDEX] = {{200, -30, 120}, -45};
  p.finger[KOVA_SIM_THUMB] = {{-90, 75, -50}, 80};
  p.thumbOpposition = 135;
  p.palmArch[1] = -8;
  ASSERT_EQ(kovaSim_SetHandPose(GloveMod::GM_RightGlove, &p), 1);
  const KovaSimHandPose got = Pose(GloveMod::GM_RightGlove);
  const KovaSimFingerPose& index = got.finger[KOVA_SIM_INDEX];
  const KovaSimFingerPose& thumb = got.finger[KOVA_SIM_THUMB];
  EXPECT_EQ(index.bend[0], 90);
  EXPECT_EQ(index.bend[1], 0);
  EXPECT_EQ(index.bend[2], 90);
  EXPECT_EQ(index.spread, -20);
  EXPECT_EQ(thumb.bend[0], -20);
  EXPECT_EQ(thumb.bend[1], 60);
  EXPECT_EQ(thumb.bend[2], -20);
  EXPECT_EQ(thumb.spread, 25);
  EXPECT_EQ(got.thumbOpposition, 90);
  EXPECT_EQ(got.palmArch[1], 0);

  // Refused, and the hand keeps its pose.
  KovaSimHandPose bad = got;
  bad.finger[KOVA_SIM_RING].bend[1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(kovaSim_SetHandPose(GloveMod::GM_RightGlove, &bad), 0);
  EXPECT_EQ(kovaSim_SetHandPose(GloveMod::GM_RightGlove, nullptr), 0);
  EXPECT_EQ(kovaSim_SetHandPose(GloveMod::GM_BothGloves, &got), 0);
  const KovaSimPoseKey badKeys[] = {{0.0, got}, {1.0, bad}};
  EXPECT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_RightGlove, badKeys, 2, 0), 0);
  const KovaSimPoseKey backwards[] = {{1.0, got}, {0.5, got}};
  EXPECT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_RightGlove, backwards, 2, 0), 0);
  const KovaSimHandPose after = Pose(GloveMod::GM_RightGlove);
  EXPECT_EQ(std::memcmp(&after, &got, sizeof got), 0);
}

TEST_F(HandPoseTest, PoseScriptsInterpolateAndGiveWayToCurls) {
  KovaSimHandPose open{}, bent{};
  bent.finger[KOVA_SIM_INDEX] = {{80, 100, 60}, 10};
  bent.thumbOpposition = 60;
  const KovaSimPoseKey keys[] = {{0.0, open}, {2.0, bent}};
  ASSERT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_LeftGlove, keys, 2, 1), 1);

  kovaSim_AdvanceTime(0.5);
  KovaSimHandPose p = Pose(GloveMod::GM_LeftGlove);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_INDEX].bend[1], 25.0f);
  EXPECT_FLOAT_EQ(p.thumbOpposition, 15.0f);
  // The curl read-back follows: 65 of the 230 degrees a full curl bends.
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 60.0f / 230);
  GloveBVHData f[2];
  Frames(f);
  EXPECT_NEAR(SceneEuler(f[0], 7).x, 25.0f, 1e-4f);

  kovaSim_AdvanceTime(3.0);  // looping: 3.5 s is 1.5 s into the script
  EXPECT_FLOAT_EQ(Pose(GloveMod::GM_LeftGlove).finger[KOVA_SIM_INDEX].bend[0], 60.0f);

  // A curl set by hand ends the script; the other fingers stay where it had them.
  kovaSim_SetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_MIDDLE, 1.0f);
  kovaSim_AdvanceTime(0.5);
  p = Pose(GloveMod::GM_LeftGlove);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_INDEX].bend[0], 60.0f);
  EXPECT_FLOAT_EQ(p.thumbOpposition, 45.0f);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_MIDDLE].bend[0], 70.0f);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_MIDDLE].bend[1], 95.0f);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_MIDDLE].bend[2], 65.0f);
  EXPECT_FLOAT_EQ(p.palmArch[1], 5.0f);
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_MIDDLE), 1.0f);

  // A finger script replaces a pose script, and the other way round.
  ASSERT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_LeftGlove, keys, 2, 0), 1);
  const KovaSimFingerKey curls[] = {{0.0, {0, 0.5f, 0, 0, 0}}};
  kovaSim_SetFingerScript(GloveMod::GM_LeftGlove, curls, 1, 0);
  kovaSim_AdvanceTime(1.0);
  p = Pose(GloveMod::GM_LeftGlove);
  EXPECT_FLOAT_EQ(p.finger[KOVA_SIM_INDEX].bend[1], 47.5f);
  EXPECT_FLOAT_EQ(p.thumbOpposition, 0.0f);
  ASSERT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_LeftGlove, keys, 2, 0), 1);
  ASSERT_EQ(kovaSim_SetHandPoseScript(GloveMod::GM_LeftGlove, nullptr, 0, 0), 1);  // ends, stays
  kovaSim_AdvanceTime(5.0);
  EXPECT_FLOAT_EQ(Pose(GloveMod::GM_LeftGlove).finger[KOVA_SIM_INDEX].bend[1], 0.0f);
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.0f);
}

TEST_F(HandPoseTest, ShapesByNameAndBlends) {
  std::set<std::string> names;
  for (int s = 0; s < KOVA_SIM_SHAPES; ++s) {
    const char* name = kovaSim_HandShapeName(s);
    ASSERT_NE(name, nullptr) << s;
    names.insert(name);
    EXPECT_EQ(kovaSim_HandShapeFromName(name), s);
    KovaSimHandPose p{};
    EXPECT_EQ(kovaSim_GetHandShape(s, 0.04f, &p), 1) << name;
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(KOVA_SIM_SHAPES));
  EXPECT_EQ(kovaSim_HandShapeName(KOVA_SIM_SHAPES), nullptr);
  EXPECT_EQ(kovaSim_HandShapeFromName("wave"), -1);
  EXPECT_EQ(kovaSim_HandShapeFromName(nullptr), -1);
  KovaSimHandPose p{};
  EXPECT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPES, 0, &p), 0);
  EXPECT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_FIST, 0, nullptr), 0);

  KovaSimHandPose flat{}, fist{}, mid{};
  ASSERT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_FLAT, 0, &flat), 1);
  ASSERT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_FIST, 0, &fist), 1);
  kovaSim_BlendHandPoses(&flat, &fist, 0.25f, &mid);
  const float* a = &flat.finger[0].bend[0];
  const float* b = &fist.finger[0].bend[0];
  const float* m = &mid.finger[0].bend[0];
  for (size_t i = 0; i < sizeof mid / sizeof(float); ++i) {
    EXPECT_FLOAT_EQ(m[i], a[i] + (b[i] - a[i]) * 0.25f) << i;
  }
  kovaSim_BlendHandPoses(&flat, &fist, 7.0f, &mid);  // beyond the end: the end
  EXPECT_EQ(std::memcmp(&mid, &fist, sizeof mid), 0);
}

}  // namespace

/*
 * Checks the frames a simulated pair of gloves hands out: their layout, the bone rotations and
 * positions in them, the order they arrive in and the rate they come at. A test sets curls, poses
 * or scripts through the control calls, makes frames by hand or by moving the manual clock, then
 * reads them back until nothing new is reported. The simulator's state is shared by the whole
 * process, so the fixture resets it around each test. Expected positions are in scene coordinates,
 * while poses go in converted, with z negated.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "sim_fixture.h"

namespace {

// Bone indices within a frame. A frame holds 21 bones, which gives 66 floats (3 + 21 * 3) without
// positions and 126 (21 * 6) with them.
constexpr int kHand = 1, kThumb1 = 2, kIndex1 = 6, kIndex2 = 7, kMiddle1 = 10;

struct Triple {
  float a, b, c;
};

// The stored triple, not yet turned into Euler angles. With positions a bone takes six floats,
// position first; without them three leading floats come before the packed rotations. Bone 6
// therefore starts at float 39 or at float 21.
Triple Rotation(const GloveBVHData& f, int bone) {
  const float* r = f.bWithDisp == 1 ? &f.data[6 * bone + 3] : &f.data[3 + 3 * bone];
  return {r[0], r[1], r[2]};
}

// Holds only for frames with bWithDisp == 1, since the stride of six does not fit the
// rotations-only layout.
void ExpectPosition(const GloveBVHData& f, int bone, float x, float y, float z) {
  EXPECT_NEAR(f.data[6 * bone], x, 1e-4f) << "bone " << bone;
  EXPECT_NEAR(f.data[6 * bone + 1], y, 1e-4f) << "bone " << bone;
  EXPECT_NEAR(f.data[6 * bone + 2], z, 1e-4f) << "bone " << bone;
}

// Pushes a scene pose the way the headset bridge converts it: z negated, [-w, x, y, -z].
void PushScenePose(GloveMod hand, float x, float y, float z, float qx, float qy, float qz,
                   float qw) {
  const float pos[3] = {x, y, -z};
  // The real part goes first here but last in the arguments, so the identity (0, 0, 0, 1) is sent
  // as {-1, 0, 0, 0}.
  const float quat[4] = {-qw, qx, qy, -qz};
  pushOpticalSensorDataWithHandType(hand, OpticalSensorType::OST_HTC_VIVE_Tracker, pos, quat);
}

// Empties the whole queue and keeps the last frame of the given hand, so frames of the other hand
// are lost and a second call generates anew. Without a match the result is all zeros.
GloveBVHData OneFrame(GloveMod hand) {
  EXPECT_GT(kovaSim_GenerateFrames(1), 0u);
  GloveBVHData found{};
  for (;;) {
    GloveBVHData f{};
    readBVHData(&f);
    if (f.bUpdate != 1) break;
    if (f.glove == hand) found = f;
  }
  return found;
}

class FramesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Must follow the base SetUp, whose reset comes first. With automatic frames off, moving the
    // clock adds none to those a test asks for.
    kovaSim_SetAutoFrames(0);
    kovaDongleStart(nullptr);
  }
};

}  // namespace

TEST_F(FramesTest, WithoutOpticalPoseFramesCarryRotationsOnly) {
  kovaSim_SetFingerCurl(GloveMod::GM_RightGlove, KOVA_SIM_INDEX, 1.0f);
  const GloveBVHData f = OneFrame(GloveMod::GM_RightGlove);
  EXPECT_EQ(f.bWithDisp, 0);
  EXPECT_EQ(f.dataCount, 66);
  EXPECT_EQ(f.data[0], 0.0f);
  // Received as Euler (b, -a, -c): the index flexes about X, the middle finger stays open.
  EXPECT_FLOAT_EQ(Rotation(f, kIndex1).b, 70.0f);
  EXPECT_FLOAT_EQ(Rotation(f, kIndex2).b, 95.0f);
  EXPECT_FLOAT_EQ(Rotation(f, kMiddle1).b, 0.0f);
  // The hand bone carries the wrist less a half turn, which hand models add back.
  EXPECT_NEAR(-Rotation(f, kHand).a, 180.0f, 1e-3f);
  // Left and right thumbs splay to opposite sides.
  const GloveBVHData l = OneFrame(GloveMod::GM_LeftGlove);
  EXPECT_FLOAT_EQ(Rotation(l, kThumb1).a, -Rotation(f, kThumb1).a);
}

TEST_F(FramesTest, OpticalPoseGivesEveryBonePositionFollowingThePose) {
  PushScenePose(GloveMod::GM_LeftGlove, 1, 2, 3, 0, 0, 0, 1);
  GloveBVHData f = OneFrame(GloveMod::GM_LeftGlove);
  ASSERT_EQ(f.bWithDisp, 1);
  EXPECT_EQ(f.dataCount, 126);
  ExpectPosition(f, kHand, 1, 2, 3);
  ExpectPosition(f, 0, 1, 2, 2.75f);                          // forearm behind the wrist
  ExpectPosition(f, kMiddle1, 1, 2, 3.088f);                  // straight ahead with open fingers
  EXPECT_EQ(OneFrame(GloveMod::GM_RightGlove).bWithDisp, 0);  // only the pushed hand

  // Turn a quarter about Y and move: the hand follows.
  const float s = std::sqrt(0.5f);
  // A quarter turn has sin and cos of 45 degrees as its quaternion parts. It carries +Z to +X, so
  // the forearm's 0.25 behind and the finger's 0.088 ahead move from z to x.
  PushScenePose(GloveMod::GM_LeftGlove, 0, 1, 0, 0, s, 0, s);
  f = OneFrame(GloveMod::GM_LeftGlove);
  ExpectPosition(f, kHand, 0, 1, 0);
  ExpectPosition(f, 0, -0.25f, 1, 0);
  ExpectPosition(f, kMiddle1, 0.088f, 1, 0);
  EXPECT_NEAR(-Rotation(f, kHand).a, 270.0f, 1e-3f);  // 90 less the half turn

  // Inertia-only mode: the same pose, rotations only.
  appendSupportFlags("WithoutTracker");
  EXPECT_EQ(OneFrame(GloveMod::GM_LeftGlove).bWithDisp, 0);
}

TEST_F(FramesTest, OpticalSampleDrivesTheGloveBoundToItsIdentity) {
  setOptiSensorBindState(GloveMod::GM_RightGlove, "Pico Neo3 Controller right",
                         OpticalSensorType::OST_HTC_VIVE_Tracker);
  const float pos[3] = {0.5f, 1.5f, -2.0f};
  const float quat[4] = {-1, 0, 0, 0};
  pushOpticalSensorData("Pico Neo3 Controller right", OpticalSensorType::OST_HTC_VIVE_Tracker, pos,
                        quat);
  // No glove is bound to this identity: the sample is still recorded, with an unknown hand, but
  // gives the left glove no position.
  pushOpticalSensorData("unbound", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, quat);
  const GloveBVHData f = OneFrame(GloveMod::GM_RightGlove);
  ASSERT_EQ(f.bWithDisp, 1);
  ExpectPosition(f, kHand, 0.5f, 1.5f, 2.0f);
  EXPECT_EQ(OneFrame(GloveMod::GM_LeftGlove).bWithDisp, 0);

  ASSERT_EQ(kovaSim_OpticalSampleCount(), 2u);
  KovaSimOpticalSample s{};
  ASSERT_EQ(kovaSim_GetOpticalSample(0, &s), 1);
  EXPECT_STREQ(s.sensorIdentity, "Pico Neo3 Controller right");
  EXPECT_EQ(s.hand, GloveMod::GM_RightGlove);
  // Samples are kept as they were pushed, so z is still -2 here although the frame shows 2.
  EXPECT_FLOAT_EQ(s.pos[2], -2.0f);
  EXPECT_FLOAT_EQ(s.quat[0], -1.0f);
  ASSERT_EQ(kovaSim_GetOpticalSample(1, &s), 1);
  EXPECT_EQ(s.hand, GloveMod::GM_Unknown);
}

TEST_F(FramesTest, QueuedFramesArriveFirstAndExactlyAsGiven) {
  kovaSim_GenerateFrames(1);
  GloveBVHData q[4] = {kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 101, 0.5f),
                       kova_sim::MakeFrame(GloveMod::GM_BothGloves, 0, 7, 1.0f),
                       kova_sim::MakeFrame(GloveMod::GM_RightGlove, 0, 102, 2.0f),
                       kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 103, 3.0f)};
  // A time stamp unlike the clock's shows, through the memcmp below, that queued frames are not
  // stamped again.
  q[0].timeStamp = {12.5, 0.25};
  for (const GloveBVHData& f : q) ASSERT_EQ(kovaSim_QueueFrame(&f), 1);
  EXPECT_EQ(kovaSim_QueueFrame(nullptr), 0);
  // Four queued and one generated per hand; the refused null adds nothing.
  EXPECT_EQ(kovaSim_PendingFrames(), 6u);

  const auto got = DrainFrames();
  ASSERT_EQ(got.size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&got[i], &q[i], sizeof q[i]), 0) << i;
  EXPECT_EQ(got[4].frameIndex, 1);  // then the generated ones
  EXPECT_EQ(got[5].frameIndex, 1);
  EXPECT_EQ(kovaSim_PendingFrames(), 0u);
}

TEST_F(FramesTest, AutomaticFramesFollowTheRateAndTheReduction) {
  kovaSim_SetAutoFrames(1);
  kovaSim_SetFrameRate(100);
  kovaSim_AdvanceTime(1.0);
  auto frames = DrainFrames();
  // 100 frames a second for each of two hands; the tolerance allows for a frame at either end of
  // the interval.
  EXPECT_NEAR(static_cast<double>(frames.size()), 200.0, 2.0);
  int last[3] = {0, 0, 0};
  for (const GloveBVHData& f : frames) {
    const int h = static_cast<int>(f.glove);
    // Also guards the index into last, which has room for glove values up to 2.
    ASSERT_TRUE(h == 1 || h == 2);
    EXPECT_EQ(f.frameIndex, last[h] + 1);
    last[h] = f.frameIndex;
  }

  setReducedOutputDataFreq(2);
  kovaSim_AdvanceTime(1.0);
  EXPECT_NEAR(static_cast<double>(DrainFrames().size()), 100.0, 2.0);

  kovaSim_SetAutoFrames(0);
  kovaSim_AdvanceTime(1.0);
  EXPECT_TRUE(DrainFrames().empty());
}

TEST_F(FramesTest, ScriptedFingerMotionIsInterpolatedOverTime) {
  const KovaSimFingerKey keys[] = {{0.0, {0, 0, 0, 0, 0}}, {1.0, {0, 1, 0, 0, 0}}};
  kovaSim_SetFingerScript(GloveMod::GM_LeftGlove, keys, 2, 1);
  kovaSim_AdvanceTime(0.5);
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.5f);
  // Half of the 70 degrees a full curl gives this joint.
  EXPECT_NEAR(Rotation(OneFrame(GloveMod::GM_LeftGlove), kIndex1).b, 35.0f, 1e-3f);
  kovaSim_AdvanceTime(1.25);  // looping: 1.75 s is 0.75 s into the script
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.75f);
  kovaSim_SetFingerScript(GloveMod::GM_LeftGlove, nullptr, 0, 0);  // ends, curls stay
  // Had the script gone on, the curl would now be 0.85.
  kovaSim_AdvanceTime(0.1);
  EXPECT_FLOAT_EQ(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.75f);
}

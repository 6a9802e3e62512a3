// Constants, layer lookups, the joint-angle and bounds helpers, and the position recorder.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "interaction_sdk/constants/interaction_layers.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/kova_position_record.h"

namespace {

using namespace Kova_Interaction_Core;
using C = Kova_Interaction_Const;

// Pins the tuning values in one table, so an accidental change to a constant fails with the name
// of its row.
TEST(InteractionConst, TuningValues) {
  struct Row {
    const char* name;
    double value;
    double expected;
  };
  const Row rows[] = {
      {"PRECISION", C::PRECISION, 0.000001},
      {"FingerPinchReleaseAngle", C::FingerPinchReleaseAngle, 140},
      {"FingerPalmPinchAngle", C::FingerPalmPinchAngle, 100},
      {"FingerCollisionSaveTime", C::FingerCollisionSaveTime, 0.4},
      {"FingerFlyPinchAngle", C::FingerFlyPinchAngle, 125},
      {"PalmPinchFingerAngle", C::PalmPinchFingerAngle, 120},
      {"FingerClapFourMinAngle", C::FingerClapFourMinAngle, -15},
      {"FingerClapFourMaxAngle", C::FingerClapFourMaxAngle, 25},
      {"FingerClapThreeMinAngle", C::FingerClapThreeMinAngle, -15},
      {"FingerClapThreeMaxAngle", C::FingerClapThreeMaxAngle, 13},
      {"FingerClapTwoMinAngle", C::FingerClapTwoMinAngle, -15},
      {"FingerClapTwoMaxAngle", C::FingerClapTwoMaxAngle, 10},
      {"FingerPinch2Release", C::FingerPinch2Release, 10},
      {"FingerColliderPinchPauseTime", C::FingerColliderPinchPauseTime, 0.6},
      {"ThrowObjectProtectionDistance", C::ThrowObjectProtectionDistance, 0.055},
      {"ThrowSpeed", C::ThrowSpeed, 1.0},
      {"Clapcd", C::Clapcd, 0.6},
      {"liftChangeMoveDistance", C::liftChangeMoveDistance, 0.2},
      {"PokeProtectionCd", C::PokeProtectionCd, 0.5},
      {"ObjectPinchRecordPositionCount", double(C::ObjectPinchRecordPositionCount), 10},
      {"UIFingerIndexWeight", C::UIFingerIndexWeight, 135},
      {"FlyLiftPalmAngle", C::FlyLiftPalmAngle, 25},
      {"PlaneFrictionRateConst", C::PlaneFrictionRateConst, 0.3},
  };
  // The tolerance leaves room for float rounding, which is about 2.4e-8 for 0.6, yet is a tenth of
  // PRECISION, so a PRECISION of zero would still fail.
  for (const Row& r : rows) EXPECT_NEAR(r.value, r.expected, 1e-7) << r.name;
  // The weights climb by one from 1 at index 0 to 10 at index 9, giving one for each of the ten
  // positions counted by ObjectPinchRecordPositionCount.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(C::RecordPositionWeight[size_t(i)], i + 1);
  EXPECT_FALSE(C::IsUseVisibleHand);
  EXPECT_TRUE(C::TestModifyDistance);
  EXPECT_TRUE(C::TestMoveCode);
  EXPECT_TRUE(C::TestRemoveVishand);
  EXPECT_EQ(C::m_Path, "C:\\ProgramData\\Brennix\\kova_sdk");
  EXPECT_EQ(C::m_Name, "\\kova_interaction_object_move.xml");
  EXPECT_EQ(C::m_Name_1, "\\kova_interaction_object_position.xml");
}

TEST(InteractionConst, LayersAreLookedUpByNameAtEachCall) {
  // Layer names are static engine state shared by the tests in this process. Resetting gives a
  // known start whatever ran before, and the reset at the end leaves no names behind for later
  // tests.
  engine::Physics::ResetLayerNamesForTests();
  // Before the scene names them, every lookup misses.
  EXPECT_EQ(C::PlaneLayer(), -1);
  EXPECT_EQ(C::ObjectGrasp(), -1);
  EXPECT_EQ(C::OtherFingerTailLayer(), -1);
  EXPECT_EQ(C::OtherFingerOtherLayer(), -1);
  EXPECT_EQ(C::ObjectTriggerLayer(), -1);

  NameInteractionLayers();
  EXPECT_EQ(C::PlaneLayer(), kPlaneLayerNumber);
  EXPECT_EQ(C::ObjectGrasp(), kObjectGraspLayerNumber);
  EXPECT_EQ(C::OtherFingerTailLayer(), kFingerTailLayerNumber);
  EXPECT_EQ(C::OtherFingerOtherLayer(), kFingerOtherLayerNumber);
  EXPECT_EQ(C::ObjectTriggerLayer(), kObjectTriggerLayerNumber);

  // A renamed layer is seen at once: nothing is cached.
  engine::Physics::SetLayerName(kPlaneLayerNumber, "");
  engine::Physics::SetLayerName(20, "KovaPlane");
  EXPECT_EQ(C::PlaneLayer(), 20);
  engine::Physics::ResetLayerNamesForTests();
}

// The angle is measured at the second point, between the directions to the first and third. For
// (1, 1, 0) and (1, 0, 0) around the origin the cosine is 1 / sqrt(2), hence 45 degrees. When a
// point coincides with the middle one there is no direction, and the expected answer is 0, not
// NaN.
TEST(InteractionConst, JointAngleAtTheMiddlePoint) {
  struct Row {
    glm::vec3 a, b, c;
    float expected;
  };
  const Row rows[] = {
      {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 180.0f},  // straight
      {{1, 0, 0}, {0, 0, 0}, {0, 2, 0}, 90.0f},    // square, lengths do not matter
      {{1, 0, 0}, {0, 0, 0}, {3, 0, 0}, 0.0f},     // folded flat
      {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}, 45.0f},
      {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.0f},  // coincident points
      {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, 0.0f},
  };
  for (const Row& r : rows) EXPECT_NEAR(JointAngle(r.a, r.b, r.c), r.expected, 1e-3f);

  // The same rule through transforms: one point straight up and one along x from the middle make
  // 90 degrees.
  engine::World world;
  auto& l = world.CreateObject("l").transform();
  auto& m = world.CreateObject("m").transform();
  auto& r = world.CreateObject("r").transform();
  l.SetPosition({0, 1, 0});
  m.SetPosition({0, 0, 0});
  r.SetPosition({1, 0, 0});
  EXPECT_NEAR(C::GetAngle(l, m, r), 90.0f, 1e-3f);
  // Putting the third transform on the middle one leaves a zero-length side, for which the result
  // must be exactly 0.
  r.SetPosition({0, 0, 0});
  EXPECT_EQ(C::GetAngle(l, m, r), 0.0f);
}

// Both boxes have sides of 0.02 and the first stays at the origin, so they meet only while the
// offset is at most 0.02 on each axis. An offset of 0.0201 on x alone, or 0.025 on z alone, is
// enough to separate them.
TEST(InteractionConst, SurroundIsOverlapOrTouchOfWorldBounds) {
  engine::World world;
  auto& a = world.CreateObject("a").AddComponent<engine::BoxCollider>();
  auto& b = world.CreateObject("b").AddComponent<engine::BoxCollider>();
  a.SetSize({0.02f, 0.02f, 0.02f});
  b.SetSize({0.02f, 0.02f, 0.02f});
  struct Row {
    glm::vec3 offset;
    bool expected;
  };
  const Row rows[] = {
      {{0.01f, 0.005f, 0}, true},  // overlapping
      {{0.02f, 0, 0}, true},       // sharing a face
      {{0.0201f, 0, 0}, false},    // just apart on x
      {{0, 0, -0.025f}, false},    // apart on z
      {{0.015f, 0.015f, 0.015f}, true},
  };
  for (const Row& r : rows) {
    b.transform().SetPosition(r.offset);
    EXPECT_EQ(C::IsSurround(a, b), r.expected) << r.offset.x << " " << r.offset.z;
    // The answer must not depend on which collider is given first.
    EXPECT_EQ(C::IsSurround(b, a), r.expected);
  }
}

TEST(PositionRecord, ALongHistoryKeepsItsLastTenInOrder) {
  // Many more samples than the queue's storage: the oldest are dropped, the rest stay in order.
  Kova_Position_Queue q;
  glm::vec3 pre{0.f};
  // The checks run after each sample and not just at the end, so a fault at any point where the
  // storage fills or wraps shows up at that sample.
  for (int i = 1; i <= 57; ++i) {
    AppendPositionRecord(q, pre, glm::vec3(float(i), 0.f, 0.f), 0.02f);
    ASSERT_EQ(q.size(), size_t(std::min(i, 10)));
    ASSERT_EQ(q.back().position.x, float(i));
    // Up to ten samples the front stays at 1; after that it follows nine behind the newest, so
    // sample 57 leaves 48 to 57.
    ASSERT_EQ(q.front().position.x, float(std::max(1, i - 9)));
    // Counting up from the front while iterating shows that no sample is skipped, repeated or out
    // of order.
    float expected = q.front().position.x;
    for (const Kova_Position_Record& r : q) EXPECT_EQ(r.position.x, expected++);
    // Access by index is checked apart from iteration and back().
    EXPECT_EQ(q[q.size() - 1].position.x, float(i));
  }
}

TEST(PositionRecord, KeepsTheLastTenMeasuredFromThePreviousSample) {
  engine::World world;
  auto& t = world.CreateObject("t").transform();
  Kova_Record record;
  t.SetPosition({1, 2, 3});
  record.RecordPosition(0.02f, t);
  // Stops the test here if nothing was recorded, since front() on an empty queue would be invalid.
  ASSERT_EQ(record.GetRecord().size(), 1u);
  // The first sample measures from the origin.
  EXPECT_EQ(record.GetRecord().front().mMoveVector, glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(record.GetRecord().front().mIntervalTime, 0.02f);

  // Ten more samples along x, with intervals growing from 0.02 to 0.11, bring the total to eleven,
  // one more than the queue keeps.
  for (int i = 2; i <= 11; ++i) {
    t.SetPosition({float(i), 0, 0});
    record.RecordPosition(0.01f * i, t);
  }
  const auto& q = record.GetRecord();
  ASSERT_EQ(q.size(), 10u);  // the 11th sample dropped the first
  EXPECT_EQ(q.front().position, glm::vec3(2, 0, 0));
  // The move is (2, 0, 0) minus (1, 2, 3). It was stored when the sample was taken, so it outlives
  // the dropped sample it was measured from.
  EXPECT_EQ(q.front().mMoveVector, glm::vec3(1, -2, -3));
  EXPECT_EQ(q.back().position, glm::vec3(11, 0, 0));
  EXPECT_EQ(q.back().mMoveVector, glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(q.back().mIntervalTime, 0.11f);
  // Comparing addresses shows that callers get the live queue and not a copy, so a reference kept
  // by a caller sees later samples and cleans.
  EXPECT_EQ(&record.GetRecord(), &record.mQueuePositionRecord);  // the queue itself

  // After a clean the next sample still measures from the last position recorded.
  record.RecordClean();
  EXPECT_TRUE(record.GetRecord().empty());
  // The last recorded position was (11, 0, 0), so the move is (0, 5, 0); had the clean also reset
  // that position, measuring from the origin would give (11, 5, 0).
  t.SetPosition({11, 5, 0});
  record.RecordPosition(0.02f, t);
  EXPECT_EQ(record.GetRecord().front().mMoveVector, glm::vec3(0, 5, 0));

  // The constructor takes the current position, then the previous one, then the interval: (3, 3,
  // 3) minus (1, 2, 3) is (2, 1, 0). Swapping the first two would flip the sign of the move.
  const Kova_Position_Record r({3, 3, 3}, {1, 2, 3}, 0.5f);
  EXPECT_EQ(r.mMoveVector, glm::vec3(2, 1, 0));
  EXPECT_EQ(r.position, glm::vec3(3, 3, 3));
  EXPECT_FLOAT_EQ(r.mIntervalTime, 0.5f);
}

}  // namespace

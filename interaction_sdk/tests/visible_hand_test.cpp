// The visible hand on the glove-driven hand: it copies the driven skeleton, freezes a touching
// finger only with IsUseVisibleHand, keeps the thumb's history, and its bone colliders bend
// joints within their limits once per contact episode.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_hand_palm.h"
#include "interaction_sdk/hand/kova_hand_palm_move.h"
#include "interaction_sdk/hand/kova_hand_visible_finger.h"
#include "interaction_sdk/hand/visible_hand_rig.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace {

using namespace interaction_test;
using KOVA::Bones;
using KOVA::Hand;

// Rows are the fingers from thumb to little finger, columns the joints from the base outwards. The
// same bone names index both the driven and the visible model. Fingertips are absent because they
// are not driven.
constexpr Bones kDriven[5][3] = {{Bones::HandThumb1, Bones::HandThumb2, Bones::HandThumb3},
                                 {Bones::HandIndex1, Bones::HandIndex2, Bones::HandIndex3},
                                 {Bones::HandMiddle1, Bones::HandMiddle2, Bones::HandMiddle3},
                                 {Bones::HandRing1, Bones::HandRing2, Bones::HandRing3},
                                 {Bones::HandPinky1, Bones::HandPinky2, Bones::HandPinky3}};

class VisibleHand : public ManagedInteractionScene {
 protected:
  void TearDown() override {
    // The switch is static and would stay on for later tests. Clearing it here also covers a test
    // that stops early at a failed assertion.
    Kova_Interaction_Const::IsUseVisibleHand = false;
    ManagedInteractionScene::TearDown();
  }

  // The driven left hand with its visible model.
  VisibleHandRig& Hands() {
    Connect();
    InteractionHandRig& r = AddHand(Hand::LEFT);
    // The rig is kept in the fixture, so the returned reference stays valid for the whole test; it
    // is built on the pose of the driven hand, which must therefore exist first.
    visible = BuildVisibleHandRig(*world, Hand::LEFT, r.pose.get());
    return visible;
  }
  // Whether the visible joint copies the driven bone.
  bool Follows(int finger, int joint) {
    // Local rotations are compared, so only the bend of the joint counts and not where either hand
    // is in the world.
    const glm::quat driven = left.model.bone(kDriven[finger][joint])->localRotation();
    const glm::quat shown = visible.model.bone(kDriven[finger][joint])->localRotation();
    return hands_test::SameRotation(driven, shown, 1e-5f);
  }

  VisibleHandRig visible;
};

TEST_F(VisibleHand, ByDefaultEveryJointFollowsTheGloveAndTheTipIsNeverDriven) {
  VisibleHandRig& v = Hands();
  EXPECT_EQ(left.hand->mVisibleHand.get(), v.hand.get());
  std::array<glm::quat, 5> tips;
  // Taken before any curl, as the reference that shows the tips never turn.
  for (int f = 0; f < 5; ++f) tips[size_t(f)] = v.model.tips[size_t(f)]->localRotation();
  // A cube in the index's way does not stop it.
  const glm::vec3 at = TipPosition(left, 1);
  MakeItem(*world, 1, at, glm::vec3(0.06f));
  // Both sets give each finger a different curl, so a finger copying its neighbour would be
  // caught.
  for (const auto& curls : {std::array<float, 5>{0.2f, 0.4f, 0.6f, 0.8f, 1.f},
                            std::array<float, 5>{1.f, 0.9f, 0.3f, 0.f, 0.5f}}) {
    Curl(Hand::LEFT, curls);
    world->Frame();
    for (int f = 0; f < 5; ++f) {
      for (int j = 0; j < 3; ++j) EXPECT_TRUE(Follows(f, j)) << "finger " << f << " joint " << j;
      EXPECT_TRUE(hands_test::SameRotation(v.model.tips[size_t(f)]->localRotation(),
                                           tips[size_t(f)], 1e-6f));
    }
  }
  EXPECT_NEAR(glm::distance(v.model.bone(Bones::Hand)->position(),
                            left.model.bone(Bones::Hand)->position()),
              0.f, 1e-5f);
  // The visible hand is for show only here: it must not report an object as pinched.
  EXPECT_EQ(v.hand->PinchObjectId(), kNoObjectId);
}

TEST_F(VisibleHand, TheInteractionFingersSenseItemsButNotTheRenderedSolidsInsideThem) {
  Hands();
  Curl(Hand::LEFT, {0.2f, 0.3f, 0.3f, 0.3f, 0.3f});
  MakeItem(*world, 1, TipPosition(left, 1), glm::vec3(0.03f));
  world->RunFrames(3);
  EXPECT_TRUE(left.Collider(1, 4)->IsTriggerObject(1)) << "the index tip senses the cube";
  for (int f = 0; f < 5; ++f) {
    for (int k = 1; k <= 4; ++k) {
      // Collider numbers bones from 1, so 4 is the fingertip, whereas the rig's colliders array
      // counts from 0 and has the tip at 3. A bone without a collider gives null and is skipped.
      const Kova_Glove_Collider_Finger* c = left.Collider(f, k);
      // The thumb carries the one body among them, to sense the index fingertip.
      if (c == nullptr || f == 0) continue;
      for (const auto& other : c->m_Triggers) {
        EXPECT_EQ(other->GetComponent<Kova_Hand_Collider_Visible_Finger>(), nullptr)
            << "finger " << f << " bone " << k << " senses " << other->gameObject().name();
      }
    }
  }
}

TEST_F(VisibleHand, WithTheSwitchOnATouchingFingerFreezesWhileTheOthersFollow) {
  // Turned on before the hands are built and before any contact, so the index is already governed
  // by it when it first touches the block.
  Kova_Interaction_Const::IsUseVisibleHand = true;
  Hands();
  Curl(Hand::LEFT, {0.f, 0.3f, 0.3f, 0.f, 0.f});
  // A large block round the index tip: the index keeps touching it while it bends a little.
  MakeItem(*world, 1, TipPosition(left, 1), glm::vec3(0.06f));
  world->RunFrames(3);
  ASSERT_TRUE(left.hand->IsTriggerObjectById(Kova_Glove_Interaction_Finger_Type::EIndex));
  const glm::quat frozen = visible.model.bone(Bones::HandIndex2)->localRotation();

  Curl(Hand::LEFT, {0.f, 0.35f, 0.3f, 0.f, 0.6f});
  world->Frame();
  ASSERT_TRUE(left.hand->IsTriggerObjectById(Kova_Glove_Interaction_Finger_Type::EIndex));
  EXPECT_TRUE(hands_test::SameRotation(visible.model.bone(Bones::HandIndex2)->localRotation(),
                                       frozen, 1e-6f))
      << "the touching index keeps its pose";
  // Shows that the driven index really moved on, from a curl of 0.3 to 0.35; without this, an
  // unmoved finger would pass as a frozen one.
  EXPECT_FALSE(Follows(1, 1));
  EXPECT_TRUE(Follows(4, 1)) << "the little finger, away from the block, goes on following";
}

TEST_F(VisibleHand, ThumbHistoryAnswersTowardsThePalmOnlyWithTenRecords) {
  VisibleHandRig& v = Hands();
  auto& thumb = dynamic_cast<Kova_Hand_Visible_Thumb_Finger&>(*v.fingers[0]);
  // Building the hands may already have left records, so the history is emptied to make the count
  // below exact: one record a frame, 3 after 3 frames.
  thumb.mRecord.RecordClean();
  world->RunFrames(3);
  EXPECT_EQ(thumb.mRecord.GetRecord().size(), 3u);
  EXPECT_TRUE(thumb.IsMoveTowardHand()) << "too few records to tell";
  world->RunFrames(20);
  // 23 frames have passed since the clearing, but the history keeps no more than 10 records.
  EXPECT_EQ(thumb.mRecord.GetRecord().size(), 10u);

  // The whole hand moving the thumb's way to the palm, then back.
  const glm::vec3 toPalm = glm::normalize(v.hand->palm->position() - thumb.transform().position());
  for (const auto& [sign, towards] : {std::pair{1.f, true}, std::pair{-1.f, false}}) {
    SCOPED_TRACE(sign);
    // Twelve steps are more than the ten records kept, so none from the previous direction is left
    // to affect the answer.
    for (int i = 0; i < 12; ++i) {
      // Moving the root carries thumb and palm together, so their distance does not change; the
      // answer has to come from the thumb's own path through the world.
      left.model.root->transform().Translate(sign * 0.003f * toPalm, engine::Space::kWorld);
      world->Frame();
    }
    EXPECT_EQ(thumb.IsMoveTowardHand(), towards);
  }
}

TEST_F(VisibleHand, PalmPieceAndBoneCollidersAreBoundAtWake) {
  VisibleHandRig& v = Hands();
  EXPECT_EQ(v.hand->palm.get(), &v.palm->transform());
  EXPECT_NE(v.hand->palmMove.get(), nullptr);
  v.palm->OpenBoxCollider(false);
  EXPECT_FALSE(v.palm->transformChild->gameObject().activeSelf());
  v.palm->OpenBoxCollider(true);
  EXPECT_TRUE(v.palm->transformChild->gameObject().activeSelf());

  Kova_Hand_Visible_Finger& index = *v.fingers[1];
  EXPECT_EQ(index.mBoneCollider.size(), 4u);
  EXPECT_EQ(v.fingers[0]->mBoneCollider.size(), 3u) << "no collider on the thumb's first bone";
  // GetBrother takes bone numbers from 1 and returns the next bone along the finger; bone 4, the
  // tip, has none after it.
  EXPECT_EQ(index.GetBrother(2), v.model.bone(Bones::HandIndex3));
  EXPECT_EQ(index.GetBrother(4), nullptr);
  EXPECT_THAT(
      index.GetChildNodes(2),
      ::testing::ElementsAre(engine::Ref<engine::Transform>(v.model.bone(Bones::HandIndex3)),
                             engine::Ref<engine::Transform>(v.model.tips[1].get())));
  Kova_Hand_Collider_Visible_Finger& tip = *v.colliders[1][3];
  // With both limits at zero the tip has no range to bend in.
  EXPECT_EQ(tip.mZMaxAngle, 0.f);
  EXPECT_EQ(tip.mZMinAngle, 0.f);
  EXPECT_EQ(tip.ContactHand(), left.hand.get()) << "it pokes for the driven hand";
  EXPECT_TRUE(v.colliders[0][1]->IsThumbFinger());
  // Far more frames than the queue holds, so the cap is really reached.
  world->RunFrames(60);
  EXPECT_EQ(tip.mQueuePositionRecord.size(), 10u) << "ten records at most";
}

// A starting angle, the change asked for and the angle that must result, all in degrees about the
// joint's local z axis.
struct AngleCase {
  float start;
  float angle;
  float expected;
};

TEST_F(VisibleHand, ChangeFingerAngleStaysWithinTheJointsLimits) {
  VisibleHandRig& v = Hands();
  Kova_Hand_Collider_Visible_Finger& c = *v.colliders[1][1];  // index bone 2: 90 / -10
  engine::Transform& joint = *c.transform().parent();
  // The sum is clamped, not refused: 80 + 30 = 110 stops at 90, and -5 - 10 = -15 stops at -10,
  // while 20 - 15 = 5 lies inside the limits and passes unchanged.
  for (const AngleCase& k :
       {AngleCase{0.f, 30.f, 30.f}, AngleCase{80.f, 30.f, 90.f}, AngleCase{0.f, -30.f, -10.f},
        AngleCase{20.f, -15.f, 5.f}, AngleCase{-5.f, -10.f, -10.f}}) {
    SCOPED_TRACE(testing::Message() << k.start << " + " << k.angle);
    joint.SetLocalEulerAngles({0.f, 0.f, k.start});
    c.ChangeFingerAngle(k.angle);
    float z = joint.localEulerAngles().z;
    // Angles may be read back in the range 0 to 360, where -10 appears as 350; this brings them
    // back to signed values.
    if (z > 180.f) z -= 360.f;
    EXPECT_NEAR(z, k.expected, 1e-3f);
  }
  joint.SetLocalEulerAngles({0.f, 0.f, 10.f});
  c.ChangeFingerAngleFixed(std::nanf(""));
  EXPECT_NEAR(joint.localEulerAngles().z, 10.f, 1e-3f) << "a non-number changes nothing";
}

TEST_F(VisibleHand, ACorrectionRunsOncePerContactEpisode) {
  Kova_Interaction_Const::IsUseVisibleHand = true;
  VisibleHandRig& v = Hands();
  Curl(Hand::LEFT, {0.f, 0.3f, 0.f, 0.f, 0.f});
  Kova_Hand_Collider_Visible_Finger& c = *v.colliders[1][1];
  engine::Transform& joint = *c.transform().parent();
  // The bones beyond this joint, here bone 3 and the tip, are supplied by hand because the contact
  // below is passed in directly and does not come from the physics.
  c.childs = v.fingers[1]->GetChildNodes(2);
  // A contact a few millimetres inside the bone's underside.
  engine::ContactPoint contact;
  // The point lies 6 mm below the bone's centre, the normal points up into the bone, and the
  // negative separation stands for a 4 mm overlap.
  contact.point = c.transform().position() - 0.006f * joint.up();
  contact.normal = joint.up();
  contact.separation = -0.004f;
  const glm::quat before = joint.localRotation();
  c.CalculateRotation({contact});
  const glm::quat once = joint.localRotation();
  EXPECT_FALSE(hands_test::SameRotation(before, once, 1e-4f)) << "the joint bends back";
  // Puts the joint back, so a second correction would be visible as a change from the starting
  // pose.
  joint.SetLocalRotation(before);
  c.CalculateRotation({contact});
  EXPECT_TRUE(hands_test::SameRotation(before, joint.localRotation(), 1e-6f))
      << "not again in the same episode";
  // Reset ends the episode. The joint is still in its starting pose, so the same contact must
  // produce the same bend as the first time.
  c.Reset();
  c.CalculateRotation({contact});
  EXPECT_TRUE(hands_test::SameRotation(once, joint.localRotation(), 1e-4f)) << "re-armed";
}

}  // namespace

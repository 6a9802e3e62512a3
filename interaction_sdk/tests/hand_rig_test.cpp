// The interaction hand rig on the simulated glove: what one call builds, how the hand binds it,
// and the finger predicates a real hand gives when the glove curls its fingers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_markers.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/hand/extensions.h"

namespace {

using namespace interaction_test;
using KOVA::Bones;
using KOVA::Hand;
using Type = Kova_Glove_Interaction_Finger_Type;

class HandRig : public InteractionScene {};

TEST_F(HandRig, OneCallGivesABoundHandWithCollidersOnTheirLayers) {
  InteractionHandRig& r = AddHand(Hand::RIGHT);
  Kova_Glove_Interaction_Hand& hand = *r.hand;
  EXPECT_FALSE(hand.m_IsLeftHand);
  EXPECT_EQ(hand.mPinchObjectId, -1);
  EXPECT_EQ(hand.mPalm.get(), r.palm.get());
  EXPECT_EQ(hand.mHandCollider.get(), r.handCollider.get());
  EXPECT_EQ(hand.mHandFlyCollider.get(), r.flyCollider.get());
  EXPECT_EQ(r.palm->mHand.get(), &hand);
  EXPECT_EQ(r.palm->mAnchor.get(), r.palm->transform().GetChild(0));
  EXPECT_EQ(r.palm->mChildCollider.get(), r.palm->transform().GetChild(1));
  ASSERT_EQ(hand.mFingers.size(), 5u);

  const int tail = Kova_Interaction_Const::OtherFingerTailLayer();
  const int other = Kova_Interaction_Const::OtherFingerOtherLayer();
  for (int f = 0; f < 5; ++f) {
    Kova_Glove_Interaction_Finger& finger = FingerOf(r, f);
    EXPECT_EQ(int(finger.m_finger_type), f);
    EXPECT_EQ(hand.Finger(Type(f)), &finger);
    EXPECT_EQ(finger.mHand.get(), &hand);
    ASSERT_EQ(finger.mChildNodes.size(), 4u);
    // Long fingers sit on the node above joint 1, the thumb on joint 1.
    engine::Transform* j1 = finger.Joint(1);
    EXPECT_EQ(&finger.transform(), f == 0 ? j1 : j1->parent()) << f;
    for (int bone = 1; bone <= 4; ++bone) {
      Kova_Glove_Collider_Finger* c = r.Collider(f, bone);
      if (f == 0 && bone == 1) {
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(finger.mBoneCollider.count(1), 0u);
        continue;
      }
      ASSERT_NE(c, nullptr) << f << " " << bone;
      EXPECT_EQ(finger.mBoneCollider.at(bone).get(), c);
      EXPECT_EQ(c->mBoneIndex, bone);
      EXPECT_EQ(c->mFingerType, Type(f));
      EXPECT_EQ(c->mFinger.get(), &finger);
      EXPECT_TRUE(c->isAttributeSet);
      EXPECT_EQ(c->transform().parent(), finger.Joint(bone));
      EXPECT_EQ(c->gameObject().layer(), bone == 4 ? tail : other);
      EXPECT_EQ(c->GetComponent<Kova_Glove_Collider_Tail_Finger>() != nullptr, bone == 4);
      // Moved 4 mm along its local y when it woke.
      EXPECT_NEAR(c->transform().localPosition().y, -0.004f, 1e-6f);
    }
    // A fingertip box of 1.5 to 2 cm.
    const glm::vec3 tipSize = r.Collider(f, 4)->GetComponent<engine::BoxCollider>()->size();
    const float longest = std::max({tipSize.x, tipSize.y, tipSize.z});
    EXPECT_GE(longest, 0.015f);
    EXPECT_LE(longest, 0.0201f);
  }
  // A collider under joint 4 has its finger five levels up.
  engine::Transform* up = &r.Collider(1, 4)->transform();
  for (int i = 0; i < 5; ++i) up = up->parent();
  EXPECT_EQ(up->gameObject().GetComponent<Kova_Glove_Interaction_Finger>(), r.fingers[1].get());
}

TEST_F(HandRig, JointsFoundByNameMatchTheRigBinding) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Kova_Glove_Interaction_Hand& hand = *r.hand;
  const auto configured = hand.m_IndexFingerTransforms;
  hand.m_ThumbFingerTransforms.clear();
  hand.m_IndexFingerTransforms.clear();
  hand.m_MiddleFingerTransforms.clear();
  hand.m_RingFingerTransforms.clear();
  hand.m_PinkyFingerTransforms.clear();
  hand.AssignZelJoints();
  EXPECT_EQ(hand.m_IndexFingerTransforms, configured);
  EXPECT_EQ(hand.m_IndexFingerTransforms[3]->gameObject().name(), "Human_LeftHandIndex4");
  EXPECT_EQ(hand.m_ThumbFingerTransforms[0]->gameObject().name(), "Human_LeftHandThumb1");
  EXPECT_EQ(hand.IndexFinger->gameObject().name(), "Human_LeftInHandIndex");
  EXPECT_EQ(hand.ThumbFinger->gameObject().name(), "Human_LeftHandThumb1");
  EXPECT_EQ(hand.mFingers.size(), 5u);

  // The search is pre-order and exact.
  engine::Transform* root = &r.model.root->transform();
  EXPECT_EQ(Extensions::Search(root, "Human_LeftHandMiddle2"), r.model.bone(Bones::HandMiddle2));
  EXPECT_EQ(Extensions::Search(root, "Human_LeftHandMiddle"), nullptr);
  EXPECT_EQ(Extensions::Search(root, root->gameObject().name()), root);
}

// The predicates of every long finger and the thumb after the glove curls the whole hand.
TEST_F(HandRig, CurledHandGivesTheShapesARealHandGives) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  struct Row {
    float curl;
    bool plane, fist, pinchRelease, flyRun, flyPinch;
  };
  // Open flat, half curled, and a closed fist.
  const Row rows[] = {{0.0f, true, false, true, false, false},
                      {0.5f, false, false, false, true, true},
                      {1.0f, false, true, false, true, true}};
  for (const Row& row : rows) {
    const float c = row.curl;
    Curl(Hand::LEFT, {c, c, c, c, c});
    for (int f = 1; f < 5; ++f) {
      Kova_Glove_Interaction_Finger& finger = FingerOf(r, f);
      EXPECT_EQ(finger.IsFingerPlane(), row.plane) << "curl " << c << " finger " << f;
      EXPECT_EQ(finger.IsFingerFist(), row.fist) << "curl " << c << " finger " << f;
      EXPECT_EQ(finger.IsPinchRelease(), row.pinchRelease) << "curl " << c << " finger " << f;
      EXPECT_EQ(finger.IsFlyRunPinch(), row.flyRun) << "curl " << c << " finger " << f;
      EXPECT_EQ(finger.IsFlyPinch(), row.flyPinch) << "curl " << c << " finger " << f;
      EXPECT_FLOAT_EQ(finger.colliderAngle, finger.flyPinch);
    }
    EXPECT_FALSE(FingerOf(r, 0).IsFingerFist()) << "the thumb is never a fist";
  }
  // Straight fingers point the ray at full weight; a fist at none.
  Curl(Hand::LEFT, {0, 0, 0, 0, 0});
  EXPECT_NEAR(FingerOf(r, 1).GetUIAngleWeight(), 350.0f, 0.5f);
  EXPECT_TRUE(FingerOf(r, 1).IsFingerUITouch());
  Curl(Hand::LEFT, {1, 1, 1, 1, 1});
  EXPECT_EQ(FingerOf(r, 1).GetUIAngleWeight(), 0.0f);
  EXPECT_FALSE(FingerOf(r, 1).IsFingerUITouch());
}

// Pinch triggers need both the bend and an item in the finger's contact colliders.
TEST_F(HandRig, PinchTriggerTable) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  struct Row {
    const char* what;
    float thumb, index;
    bool withItem;
    bool thumbPinch, indexPinch;
  };
  const Row rows[] = {
      {"thumb and index closed on a small item", 1.0f, 1.0f, true, true, true},
      {"the same curl in the air", 1.0f, 1.0f, false, false, false},
      {"index inside its rejection window", 1.0f, 0.9f, true, true, false},
      {"index just below the window", 1.0f, 0.85f, true, true, true},
      {"open fingers touching the item", 0.0f, 0.0f, true, false, false},
  };
  int id = 1;
  for (const Row& row : rows) {
    Curl(Hand::LEFT, {row.thumb, row.index, 0, 0, 0});
    TestItem item;
    if (row.withItem) {
      // A 24 mm cube between the thumb tip and the index tip, touching both.
      const glm::vec3 at = 0.5f * (TipPosition(r, 0) + TipPosition(r, 1));
      item = MakeItem(*world, id, at, glm::vec3(0.024f));
      if (row.thumb == 0.0f) {
        // Open hand: one item on each fingertip.
        world->Destroy(item.object.get());
        item = MakeItem(*world, id, TipPosition(r, 1), glm::vec3(0.02f));
        MakeItem(*world, id, TipPosition(r, 0), glm::vec3(0.02f));
      }
      world->RunFrames(2);
    }
    Kova_Id_Result thumbIds, indexIds;
    EXPECT_EQ(FingerOf(r, 0).IsPinchTrigger(thumbIds), row.thumbPinch) << row.what;
    EXPECT_EQ(FingerOf(r, 1).IsPinchTrigger(indexIds), row.indexPinch) << row.what;
    if (row.withItem) {
      ASSERT_TRUE(indexIds.has_value()) << row.what;
      EXPECT_THAT(*indexIds, ::testing::ElementsAre(id)) << row.what;
      EXPECT_EQ(FingerOf(r, 1).GetColliderObjectId(), id) << row.what;
      EXPECT_TRUE(FingerOf(r, 1).IsCollider()) << row.what;
    } else {
      EXPECT_FALSE(indexIds.has_value());
      EXPECT_EQ(FingerOf(r, 1).GetColliderObjectId(), 0) << "nothing touched gives 0";
    }
    for (auto* item : world->FindObjectsOfType<Kova_Glove_Interaction_Item>()) {
      world->Destroy(item->gameObject());
    }
    world->RunFrames(2);
    ++id;
  }
}

}  // namespace

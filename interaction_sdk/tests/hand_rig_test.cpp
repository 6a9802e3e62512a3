// The interaction hand rig on the simulated glove: what one call builds, how the hand binds it,
// and the finger predicates a real hand gives when the glove curls its fingers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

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

// Pinch triggers need both the bend and an item in the finger's contact colliders. The pinch
// rows are the glove's thumb-and-index pinch opened to an item's width, with the item placed on
// the hand's own tips; the rejection-window rows come from finger curls.
TEST_F(HandRig, PinchTriggerTable) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  enum class Place {
    kAir,
    kBetweenTips,  // an item of the pinch's width between the thumb and index tips
    kBridge,       // a 24 mm cube at the midpoint of the two fingertip colliders
    kOnEachTip,    // one item on each of the two fingertips
  };
  struct Row {
    const char* what;
    float width;  // > 0: the object pinch of this width; 0: the curls
    float thumb, index;
    Place place;
    bool thumbPinch, indexPinch;
  };
  const Row rows[] = {
      {"thumb and index closed on a 2 cm item", 0.02f, 0, 0, Place::kBetweenTips, true, true},
      {"thumb and index closed on a 4 cm item", 0.04f, 0, 0, Place::kBetweenTips, true, true},
      {"the same pinch in the air", 0.02f, 0, 0, Place::kAir, false, false},
      {"fully curled in the air", 0, 1.0f, 1.0f, Place::kAir, false, false},
      {"index inside its rejection window", 0, 1.0f, 0.9f, Place::kBridge, true, false},
      {"index just below the window", 0, 1.0f, 0.85f, Place::kBridge, true, true},
      {"open fingers touching the item", 0, 0.0f, 0.0f, Place::kOnEachTip, false, false},
  };
  int id = 1;
  for (const Row& row : rows) {
    if (row.width > 0) {
      Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, row.width));
    } else {
      Curl(Hand::LEFT, {row.thumb, row.index, 0, 0, 0});
    }
    switch (row.place) {
      case Place::kAir:
        break;
      case Place::kBetweenTips: {
        // Centred between the tips, turned so that two faces rest on them.
        const glm::vec3 thumbTip = r.model.tips[0]->position();
        const glm::vec3 indexTip = r.model.tips[1]->position();
        const glm::vec3 x = glm::normalize(indexTip - thumbTip);
        const glm::vec3 z = glm::normalize(glm::cross(x, glm::vec3(0, 1, 0)));
        TestItem item = MakeItem(*world, id, 0.5f * (thumbTip + indexTip), glm::vec3(row.width));
        item.object->transform().SetRotation(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
        break;
      }
      case Place::kBridge:
        MakeItem(*world, id, 0.5f * (TipPosition(r, 0) + TipPosition(r, 1)), glm::vec3(0.024f));
        break;
      case Place::kOnEachTip:
        MakeItem(*world, id, TipPosition(r, 1), glm::vec3(0.02f));
        MakeItem(*world, id, TipPosition(r, 0), glm::vec3(0.02f));
        break;
    }
    world->RunFrames(2);
    Kova_Id_Result thumbIds, indexIds;
    EXPECT_EQ(FingerOf(r, 0).IsPinchTrigger(thumbIds), row.thumbPinch) << row.what;
    EXPECT_EQ(FingerOf(r, 1).IsPinchTrigger(indexIds), row.indexPinch) << row.what;
    if (row.place != Place::kAir) {
      ASSERT_TRUE(thumbIds.has_value()) << row.what;
      EXPECT_THAT(*thumbIds, ::testing::ElementsAre(id)) << row.what;
      ASSERT_TRUE(indexIds.has_value()) << row.what;
      EXPECT_THAT(*indexIds, ::testing::ElementsAre(id)) << row.what;
      EXPECT_EQ(FingerOf(r, 1).GetColliderObjectId(), id) << row.what;
      EXPECT_TRUE(FingerOf(r, 1).IsCollider()) << row.what;
    } else {
      EXPECT_FALSE(thumbIds.has_value()) << row.what;
      EXPECT_FALSE(indexIds.has_value()) << row.what;
      EXPECT_EQ(FingerOf(r, 1).GetColliderObjectId(), 0) << "nothing touched gives 0";
    }
    for (auto* item : world->FindObjectsOfType<Kova_Glove_Interaction_Item>()) {
      world->Destroy(item->gameObject());
    }
    world->RunFrames(2);
    ++id;
  }
}

// Two-finger pinch triggers read the fingertip first, then the third bone.
TEST_F(HandRig, TwoFingerTriggerTable) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  struct Row {
    const char* what;
    float index;
    int bone;  // where the item sits on the index finger; 0: nowhere
    bool pinch2, tail;
  };
  const Row rows[] = {
      {"bent finger, item at the tip", 0.6f, 4, true, true},
      {"bent finger, item on the third bone only", 0.6f, 3, true, false},
      {"straight finger, item at the tip", 0.0f, 4, false, true},
      {"bent finger in the air", 0.6f, 0, false, false},
  };
  int id = 20;
  for (const Row& row : rows) {
    Curl(Hand::LEFT, {0, row.index, 0, 0, 0});
    Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
    if (row.bone == 4) MakeItem(*world, id, TipPosition(r, 1), glm::vec3(0.01f));
    if (row.bone == 3) {
      // 2 mm past joint 3 inside the third bone's box, clear of the fingertip box.
      const engine::Transform& box3 = r.Collider(1, 3)->transform();
      TestItem small = MakeItem(*world, id, box3.TransformPoint({0, 0, 0.002f}), glm::vec3(0.002f));
      static_cast<engine::BoxCollider*>(small.triggerBox.get())->SetSize(glm::vec3(0.002f));
    }
    world->RunFrames(2);
    Kova_Id_Result ids;
    EXPECT_EQ(index.IsPinch2Trigger(ids), row.pinch2) << row.what;
    EXPECT_EQ(ids.has_value(), row.pinch2) << row.what;
    if (row.pinch2) {
      EXPECT_THAT(*ids, ::testing::ElementsAre(id)) << row.what;
    }
    EXPECT_EQ(index.IsPinch2TailTrigger(ids), row.tail) << row.what;
    EXPECT_EQ(index.IsPinch2Finger(), row.index > 0.0f) << row.what;
    for (auto* item : world->FindObjectsOfType<Kova_Glove_Interaction_Item>()) {
      world->Destroy(item->gameObject());
    }
    world->RunFrames(2);
    ++id;
  }
}

}  // namespace

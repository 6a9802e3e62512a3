#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/world.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_bones.h"

namespace {

using KOVA::Bones;
using KOVA::Hand;

float Distance(const engine::Transform* a, const engine::Transform* b) {
  return glm::length(a->position() - b->position());
}

// A position in the hand bone's frame.
glm::vec3 InHand(const KOVA::HandRig& rig, const engine::Transform* t) {
  return rig.bone(Bones::Hand)->InverseTransformPoint(t->position());
}

TEST(HandRig, NamesAndHierarchyBindByName) {
  for (Hand side : {Hand::LEFT, Hand::RIGHT}) {
    SCOPED_TRACE(side == Hand::LEFT ? "left" : "right");
    engine::World world;
    const KOVA::HandRig rig = KOVA::BuildHandRig(world, side);
    for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
      const std::string name = side == Hand::LEFT ? KOVA::KOVA_Bones::GetLeftBoneName(i)
                                                  : KOVA::KOVA_Bones::GetRightBoneName(i);
      ASSERT_TRUE(rig.bones[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(rig.bones[static_cast<size_t>(i)]->gameObject().name(), "Human_" + name);
    }
    // Binding by name finds exactly the builder's bones, in Bones order.
    KOVA::KOVA_HandBoneArray bound;
    EXPECT_EQ(KOVA::KOVA_Bones::Bind(&rig.root->transform(), bound, "Human_", side), 21);
    EXPECT_EQ(bound, rig.bones);

    // Chains: the fingers' joints 1..4 are direct children of each other, joint 1 of a long
    // finger is a direct child of its in-palm bone, the thumb hangs from the hand.
    const std::string s = side == Hand::LEFT ? "Left" : "Right";
    EXPECT_EQ(rig.bone(Bones::ForeArm)->parent(), &rig.root->transform());
    EXPECT_EQ(rig.bone(Bones::Hand)->parent(), rig.bone(Bones::ForeArm));
    EXPECT_EQ(rig.bone(Bones::HandThumb1)->parent(), rig.bone(Bones::Hand));
    EXPECT_EQ(rig.bone(Bones::HandIndex1)->parent(), rig.bone(Bones::InHandIndex));
    EXPECT_EQ(
        rig.bone(Bones::HandIndex1)
            ->Find("Human_" + s + "HandIndex2/Human_" + s + "HandIndex3/Human_" + s + "HandIndex4"),
        rig.tips[1].get());
    EXPECT_EQ(rig.tips[0]->parent(), rig.bone(Bones::HandThumb3));
    EXPECT_EQ(rig.tips[4]->gameObject().name(), "Human_" + s + "HandPinky4");
    EXPECT_FALSE(rig.controller);
  }
}

TEST(HandRig, AdultProportions) {
  engine::World world;
  const KOVA::HandRig rig = KOVA::BuildHandRig(world, Hand::LEFT);
  const engine::Transform* wrist = rig.bone(Bones::Hand);
  // Palm: wrist to the middle finger's knuckle about 9 cm.
  EXPECT_NEAR(Distance(wrist, rig.bone(Bones::HandMiddle1)), 0.09f, 0.005f);
  // Fingers from knuckle to tip, 6 to 10 cm, middle the longest, little the shortest.
  const float index = Distance(rig.bone(Bones::HandIndex1), rig.tips[1].get());
  const float middle = Distance(rig.bone(Bones::HandMiddle1), rig.tips[2].get());
  const float ring = Distance(rig.bone(Bones::HandRing1), rig.tips[3].get());
  const float little = Distance(rig.bone(Bones::HandPinky1), rig.tips[4].get());
  EXPECT_GT(middle, index);
  EXPECT_GT(index, little);
  EXPECT_GT(ring, little);
  EXPECT_NEAR(middle, 0.095f, 0.01f);
  EXPECT_NEAR(little, 0.07f, 0.01f);
  // Phalanges shorten towards the tip.
  EXPECT_GT(Distance(rig.bone(Bones::HandIndex1), rig.bone(Bones::HandIndex2)),
            Distance(rig.bone(Bones::HandIndex2), rig.bone(Bones::HandIndex3)));
  // Whole hand about 18 cm; the forearm puts the wrist 25 cm ahead of the elbow.
  EXPECT_NEAR(Distance(wrist, rig.tips[2].get()), 0.18f, 0.01f);
  EXPECT_NEAR(Distance(rig.bone(Bones::ForeArm), wrist), 0.25f, 1e-6f);

  engine::World other;
  const KOVA::HandRig child = KOVA::BuildHandRig(other, Hand::LEFT, {.scale = 0.8f});
  EXPECT_NEAR(Distance(child.bone(Bones::HandMiddle1), child.tips[2].get()), 0.8f * middle, 1e-5f);
}

TEST(HandRig, FingersCurlTowardsThePalmAboutLocalX) {
  for (Hand side : {Hand::LEFT, Hand::RIGHT}) {
    SCOPED_TRACE(side == Hand::LEFT ? "left" : "right");
    engine::World world;
    const KOVA::HandRig rig = KOVA::BuildHandRig(world, side);
    // Open hand: fingers ahead along +Z of the hand, the thumb out to its own side.
    const float thumbSide = side == Hand::LEFT ? 1.0f : -1.0f;
    EXPECT_GT(InHand(rig, rig.tips[2].get()).z, 0.15f);
    EXPECT_GT(thumbSide * InHand(rig, rig.tips[0].get()).x, 0.04f);
    EXPECT_GT(thumbSide * InHand(rig, rig.bone(Bones::HandIndex1)).x,
              thumbSide * InHand(rig, rig.bone(Bones::HandPinky1)).x);
    // A positive rotation about local X bends each finger towards the palm (-Y).
    for (Bones b : {Bones::HandIndex1, Bones::HandMiddle1, Bones::HandRing1, Bones::HandPinky1,
                    Bones::HandThumb2}) {
      rig.bone(b)->SetLocalEulerAngles({60, rig.bone(b)->localEulerAngles().y, 0});
    }
    for (size_t f = 0; f < 5; ++f) EXPECT_LT(InHand(rig, rig.tips[f].get()).y, -0.02f) << f;
  }
}

TEST(HandRig, RightHandMirrorsTheLeftAndControllerSitsAtTheWrist) {
  engine::World world;
  const KOVA::HandRig left = KOVA::BuildHandRig(world, Hand::LEFT);
  const KOVA::HandRig right = KOVA::BuildHandRig(
      world, Hand::RIGHT, {.rootName = "Rig", .addController = true, .controllerName = "Ctl"});
  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    const glm::vec3 l = left.bones[static_cast<size_t>(i)]->position();
    const glm::vec3 r = right.bones[static_cast<size_t>(i)]->position();
    EXPECT_NEAR(glm::length(glm::vec3(-l.x, l.y, l.z) - r), 0.0f, 1e-6f) << i;
  }
  EXPECT_EQ(right.root->name(), "Rig");
  ASSERT_TRUE(right.controller);
  EXPECT_EQ(right.controller->name(), "Ctl");
  EXPECT_EQ(right.controller->transform().parent(), &right.root->transform());
  EXPECT_NEAR(Distance(&right.controller->transform(), right.bone(Bones::Hand)), 0.0f, 1e-6f);
  // Root at the origin: the hand bone's local position is its world position.
  EXPECT_EQ(right.bone(Bones::Hand)->localPosition(), right.bone(Bones::Hand)->position());
}

}  // namespace

// Bone names of rigged hand models and binding a model's bones by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_bones.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace {

using KOVA::Hand;
using KOVA::KOVA_Bones;
using KOVA::KOVA_HandBoneArray;
using ::testing::ElementsAre;

// A name resolves only among the names of the side asked for, and a miss gives -1. "LeftHand" is 1
// for the left hand but -1 for the right, and a side value outside the enum, such as 2, also finds
// nothing.
TEST(BoneNames, IndexOfANameDependsOnTheSide) {
  struct Case {
    const char* name;
    Hand side;
    int index;
  };
  const Case cases[] = {
      {"LeftForeArm", Hand::LEFT, 0},         {"LeftHand", Hand::LEFT, 1},
      {"LeftHandIndex2", Hand::LEFT, 7},      {"LeftHand", Hand::RIGHT, -1},
      {"RightHandPinky3", Hand::RIGHT, 20},   {"RightInHandRing", Hand::RIGHT, 13},
      {"NumOfLeftBones", Hand::LEFT, -1},  // the count names no bone
      {"lefthand", Hand::LEFT, -1},        // exact and case-sensitive
      {"LeftHand_end", Hand::LEFT, -1},       {"", Hand::LEFT, -1},
      {"LeftHand", static_cast<Hand>(2), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KOVA_Bones::GetBoneIndex(c.name, c.side), c.index)
        << c.name << " side " << static_cast<int>(c.side);
  }
}

// Indices 0 to 20 are bones and both sides share the order. Index 21 still returns a name, that of
// the count entry, while 22 and -1 are out of range and return an empty string instead of failing.
TEST(BoneNames, NamesFollowTheBoneOrderOfTheFrames) {
  EXPECT_EQ(KOVA_Bones::GetLeftBoneName(0), "LeftForeArm");
  EXPECT_EQ(KOVA_Bones::GetLeftBoneName(5), "LeftInHandIndex");
  EXPECT_EQ(KOVA_Bones::GetRightBoneName(20), "RightHandPinky3");
  EXPECT_EQ(KOVA_Bones::GetLeftBoneName(21), "NumOfLeftBones");
  EXPECT_EQ(KOVA_Bones::GetRightBoneName(21), "NumOfRightBones");
  EXPECT_EQ(KOVA_Bones::GetLeftBoneName(22), "");
  EXPECT_EQ(KOVA_Bones::GetRightBoneName(-1), "");
  // Every name maps back to its own value.
  for (int i = 0; i < 21; ++i) {
    // The round trip stops at 20 because the name at 21 is the count entry, which GetBoneIndex
    // answers with -1.
    EXPECT_EQ(KOVA_Bones::GetBoneIndex(KOVA_Bones::GetLeftBoneName(i), Hand::LEFT), i);
    EXPECT_EQ(KOVA_Bones::GetBoneIndex(KOVA_Bones::GetRightBoneName(i), Hand::RIGHT), i);
  }
}

// GoogleTest builds a new fixture for each test, so every test starts with its own world and no
// nodes left from another.
class BoneBinding : public ::testing::Test {
 protected:
  engine::Transform& Node(const std::string& name, engine::Transform* parent) {
    return world.CreateObject(name, parent).transform();
  }
  engine::World world;
};

// The slots must hold the very transforms the builder reports, so pointers are compared and not
// names. Binding the same model for the opposite side must find nothing, since side and prefix are
// both part of the node name.
TEST_F(BoneBinding, BindsEveryBoneOfABuiltHandForItsSideOnly) {
  for (Hand side : {Hand::LEFT, Hand::RIGHT}) {
    const KOVA::HandRig rig = KOVA::BuildHandRig(world, side);
    KOVA_HandBoneArray bones{};
    EXPECT_EQ(KOVA_Bones::Bind(&rig.root->transform(), bones, "Human_", side), 21);
    for (size_t i = 0; i < bones.size(); ++i) {
      EXPECT_EQ(bones[i].get(), rig.bones[i].get()) << "slot " << i;
    }
    KOVA_HandBoneArray other{};
    const Hand opposite = side == Hand::LEFT ? Hand::RIGHT : Hand::LEFT;
    EXPECT_EQ(KOVA_Bones::Bind(&rig.root->transform(), other, "Human_", opposite), 0);
  }
}

// A node matches when its whole name equals the prefix plus a bone name of that side. The near
// misses here each break one part of that rule.
TEST_F(BoneBinding, MatchesOnlyPrefixedExactNames) {
  engine::Transform& root = Node("Root", nullptr);
  engine::Transform& left = Node("Human_LeftHand", &root);
  Node("Human_RightHand", &root);
  Node("LeftHandIndex1", &left);        // no prefix
  Node("Human_LeftHand_end", &left);    // suffix
  Node("Other_LeftHandIndex2", &left);  // other prefix
  engine::Transform& deep = Node("Group", &left);
  engine::Transform& index3 = Node("Human_LeftHandIndex3", &deep);  // found below any node

  KOVA_HandBoneArray bones{};
  // The two matches are LeftHand in slot 1 and LeftHandIndex3 in slot 8. The walk goes on through
  // "Group" although that node matches no bone.
  EXPECT_EQ(KOVA_Bones::Bind(&root, bones, "Human_", Hand::LEFT), 2);
  EXPECT_EQ(bones[1].get(), &left);
  EXPECT_EQ(bones[8].get(), &index3);
  // Slots 6 and 7 had a candidate with a missing or wrong prefix, while slots 0 and 2 had no
  // candidate at all.
  for (size_t i : {0u, 6u, 7u, 2u}) EXPECT_FALSE(bones[i]) << "slot " << i;
}

// The return value counts matching nodes, not filled slots: two nodes named Thumb1 give 2 although
// both land in slot 2. Bind does not clear the array either, so a caller that reuses one keeps old
// entries wherever the new model has no match.
TEST_F(BoneBinding, LaterVisitedDuplicateWinsAndUnmatchedSlotsKeepTheirContent) {
  engine::Transform& root = Node("Root", nullptr);
  engine::Transform& first = Node("Human_LeftHandThumb1", &root);
  engine::Transform& second = Node("Human_LeftHandThumb1", &root);
  // This node sits outside the tree under root, so slot 20 can keep it only if Bind leaves that
  // slot alone.
  engine::Transform& keep = Node("Elsewhere", nullptr);

  KOVA_HandBoneArray bones{};
  bones[20] = &keep;
  // Children are visited last first, so the first child is the later visit.
  EXPECT_EQ(KOVA_Bones::Bind(&root, bones, "Human_", Hand::LEFT), 2);
  EXPECT_EQ(bones[2].get(), &first);
  EXPECT_NE(bones[2].get(), &second);
  EXPECT_EQ(bones[20].get(), &keep);
}

TEST_F(BoneBinding, MissingRootLogsAndBindsNothing) {
  // The capture has to exist before Bind runs to receive its message. ElementsAre with one entry
  // also demands that exactly one error is logged.
  engine::LogCapture log;
  KOVA_HandBoneArray bones{};
  EXPECT_EQ(KOVA_Bones::Bind(nullptr, bones, "Human_", Hand::LEFT), 0);
  EXPECT_THAT(log.texts(engine::LogLevel::kError),
              ElementsAre("[KOVA_Helper] Root is null, bind failed."));
}

// Bind respects the length of the array it is given. The rig has all 21 bones, but only indices 0
// and 1 fit, so the result is 2 and the other 19 are not counted.
TEST_F(BoneBinding, ShortBoneArrayTakesOnlyTheSlotsItHas) {
  const KOVA::HandRig rig = KOVA::BuildHandRig(world, Hand::RIGHT);
  std::array<engine::Ref<engine::Transform>, 2> bones{};
  EXPECT_EQ(KOVA_Bones::Bind(&rig.root->transform(), bones, "Human_", Hand::RIGHT), 2);
  EXPECT_EQ(bones[1].get(), rig.bone(KOVA::Bones::Hand));
}

TEST_F(BoneBinding, HandPoseComponentBindsItsOwnModel) {
  KOVA::HandRigOptions options;
  options.prefix = "Rig_";
  const KOVA::HandRig rig = KOVA::BuildHandRig(world, Hand::LEFT, options);
  auto& pose = rig.root->AddComponent<KOVA::KOVA_InertiaInstance>();
  pose.m_Root = &rig.root->transform();
  // The nodes start with "Rig_", so nothing matches until m_Prefix is changed. Root and prefix
  // must both be set before AutoBindBones is called.
  EXPECT_EQ(pose.AutoBindBones(Hand::LEFT), 0);  // default prefix "Human_"
  pose.m_Prefix = "Rig_";
  EXPECT_EQ(pose.AutoBindBones(Hand::LEFT), 21);
  EXPECT_EQ(pose.GetBoneTransform(KOVA::Bones::HandMiddle2), rig.bone(KOVA::Bones::HandMiddle2));
  // The count value is one past the last slot and gives null, not a read beyond the array.
  EXPECT_EQ(pose.GetBoneTransform(KOVA::Bones::NumOfKOVABones), nullptr);

  // Both session fronts forward to the same binding.
  KOVA_HandBoneArray viaThread{};
  EXPECT_EQ(
      KOVA::KOVA_Manager_Thread::BindBones(&rig.root->transform(), viaThread, "Rig_", Hand::LEFT),
      21);
  KOVA_HandBoneArray viaStatic{};
  EXPECT_EQ(KOVA::KOVA_Manager::BindBones(&rig.root->transform(), viaStatic, "Rig_", Hand::LEFT),
            21);
  // Comparing whole arrays checks every slot, so a front that mixed up the order would fail even
  // with a count of 21.
  EXPECT_EQ(viaThread, pose.HandBones);
  EXPECT_EQ(viaStatic, pose.HandBones);
}

}  // namespace

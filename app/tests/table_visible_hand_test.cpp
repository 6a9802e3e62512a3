// The rendered hands of the table: each follows its glove-driven hand, a pinched item rides in
// its palm, the lift switches its palm box; with solid fingers a fingertip arriving at a resting
// item pokes it, once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using KOVA::Bones;
using ::testing::Contains;

bool SameRotation(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 1.f - 1e-6f;
}

TEST_F(TableSceneTest, TheRenderedHandFollowsTheGloveAndCarriesThePinchedCubeInItsPalm) {
  const auto& visible = scene.leftVisibleRig;
  ASSERT_NE(visible.hand.get(), nullptr);
  EXPECT_EQ(scene.leftHand.hand->mVisibleHand.get(), visible.hand.get());
  EXPECT_EQ(scene.rightHand.hand->mVisibleHand.get(), scene.rightVisibleRig.hand.get());

  const int32_t id = kova_app::kCube5;
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                           {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  EXPECT_EQ(scene.ItemObject(id)->transform().parent(), &visible.palm->transform())
      << "the pinched cube rides in the rendered palm";
  // The hand where the glove puts it, the finger joints bent as the glove bends them.
  const engine::Transform& shownHand = *visible.model.bone(Bones::Hand);
  const engine::Transform& drivenHand = *scene.leftHand.model.bone(Bones::Hand);
  EXPECT_LT(glm::distance(shownHand.position(), drivenHand.position()), 1e-4f);
  EXPECT_TRUE(SameRotation(shownHand.rotation(), drivenHand.rotation()));
  for (Bones b : {Bones::HandThumb1, Bones::HandThumb3, Bones::HandIndex2, Bones::HandPinky3}) {
    EXPECT_TRUE(SameRotation(visible.model.bone(b)->localRotation(),
                             scene.leftHand.model.bone(b)->localRotation()))
        << "bone " << int(b);
  }
  ASSERT_TRUE(stage->PlayToEnd());
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  EXPECT_NE(scene.ItemObject(id)->transform().parent(), &visible.palm->transform());
}

TEST_F(TableSceneTest, TheLiftSwitchesTheRenderedPalmsBoxOffWhileTheBoxRestsOnTheHand) {
  const int32_t id = kova_app::kFlatBox;
  engine::GameObject& palmBox = scene.leftVisibleRig.palm->transformChild->gameObject();
  EXPECT_TRUE(palmBox.activeSelf());
  player().Play(Side::kLeft, puppeteer().Lift(Side::kLeft, stage->TargetOf(id)));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "over"));
  ASSERT_EQ(Item(id).state, E_Object_State::EFlyLift);
  EXPECT_FALSE(palmBox.activeSelf());
  ASSERT_TRUE(stage->PlayToEnd());
  driver->FramesUntil([&] { return Item(id).state == E_Object_State::EStatic; }, 3.0f);
  EXPECT_TRUE(palmBox.activeSelf());
}

class SolidHandTest : public TableSceneTest {
 protected:
  void Configure(kova_app::TableSceneOptions& options) override { options.solidVisibleHand = true; }
};

// The pinch's approach: the first solid fingertip to reach the resting cube touches its side,
// which pokes it and sets it sliding; the pinch still takes it, and the other fingertips that
// reach it after the first poke no more.
TEST_F(SolidHandTest, TheFirstFingertipToReachTheRestingCubePokesItOnceBeforeThePinch) {
  const int32_t id = kova_app::kCube5;
  const EHandType left = EHandType::EHandLeft;
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                           {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}));
  ASSERT_TRUE(stage->PlayToEnd());
  driver->FramesUntil([&] { return Item(id).state == E_Object_State::EStatic; }, 3.0f);

  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], ObjectEventOf(EEventObjectType::EPoke, id, left));
  EXPECT_EQ(events[1], HandEventOf(EEventHandType::EPoke, id, left));
  EXPECT_THAT(events, Contains(HandEventOf(EEventHandType::EPinch, id, left)));
  EXPECT_THAT(events, Contains(HandEventOf(EEventHandType::ERelease, id, left)));
  std::vector<double> pokes;
  for (const kova_app::TableEvent& e : events) {
    if (!e.hand && e.type == int(EEventObjectType::EPoke)) pokes.push_back(e.time);
  }
  for (size_t i = 1; i < pokes.size(); ++i) {
    EXPECT_GE(pokes[i] - pokes[i - 1], Kova_Interaction_Const::PokeProtectionCd)
        << "poke " << i + 1 << " at " << pokes[i] << " s";
  }
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
}

// The poke protection holds a poke back only until the end of the frame that reported it (and
// the fingertip's leaving clears it too): a fingertip pressing the side of a resting cube
// every quarter second pokes it at every press, well inside PokeProtectionCd.
TEST_F(SolidHandTest, EachPressOnTheCubesSidePokesItEvenInsideTheProtectionTime) {
  const int32_t id = kova_app::kCube6;
  kova_puppet::Target beside = stage->TargetOf(id);
  beside.centre.x += 0.5f * beside.size.x + 0.004f;  // the fingertip comes down along the face
  puppeteer().params().holdSeconds = 0.05f;
  puppeteer().params().descendSeconds = 0.2f;
  player().Play(Side::kRight, puppeteer().Poke(Side::kRight, beside, 3, 0.0));
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.5f);

  std::vector<double> pokes;
  for (const kova_app::TableEvent& e : events) {
    if (e == ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight)) {
      pokes.push_back(e.time);
    }
  }
  ASSERT_EQ(pokes.size(), 3u) << "one poke a press";
  for (size_t i = 1; i < pokes.size(); ++i) {
    EXPECT_LT(pokes[i] - pokes[i - 1], Kova_Interaction_Const::PokeProtectionCd);
  }
  EXPECT_THAT(events, Contains(HandEventOf(EEventHandType::EPoke, id, EHandType::EHandRight)));
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
}

// The deepest point of a rendered finger bone's box below the table top, over the table (m).
float DeepestInTable(const kova_app::TableScene& scene) {
  float deepest = 0.f;
  for (KOVA::Hand side : {KOVA::Hand::LEFT, KOVA::Hand::RIGHT}) {
    for (const auto& finger : scene.VisibleRig(side).colliders) {
      for (const auto& bone : finger) {
        if (bone.get() == nullptr) continue;
        const auto* box = bone->GetComponent<engine::BoxCollider>();
        const engine::Transform& t = bone->transform();
        const glm::vec3 half = 0.5f * box->size() * t.lossyScale();
        for (int i = 0; i < 8; ++i) {
          const glm::vec3 corner =
              t.position() +
              t.rotation() * (half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
          const bool over = std::abs(corner.x - kova_app::kTableCentre.x) < 0.6f &&
                            std::abs(corner.z - kova_app::kTableCentre.z) < 0.3f;
          if (over) deepest = std::max(deepest, kova_app::kTableTop - corner.y);
        }
      }
    }
  }
  return deepest;
}

// A hand that sees the cube 2 cm lower than it is, its fingers pointing steeply down, reaches
// into the table to take it and to set it down. The rendered fingers go into the table with it,
// unless the collision-limited fingers are on: then the rendered hand stays on the table top.
class FingersAtTheTable : public TableSceneTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Kova_Interaction_Const::IsUseVisibleHand = GetParam();
    TableSceneTest::SetUp();
  }
  void TearDown() override {
    TableSceneTest::TearDown();
    Kova_Interaction_Const::IsUseVisibleHand = false;
  }
};

TEST_P(FingersAtTheTable, TheRenderedFingersStopAtTheTableTop) {
  const int32_t id = kova_app::kCube5;
  kova_puppet::Target seen = stage->TargetOf(id);
  seen.centre.y -= 0.02f;
  puppeteer().params().approachAngle = 60.0f;
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, seen, {0.0f, 0.2f, 0.0f},
                                                           {0.0f, 0.0f, 0.3f}));
  float deepest = 0.f;
  while (!player().Done(Side::kLeft)) {
    driver->Frame();
    deepest = std::max(deepest, DeepestInTable(scene));
  }
  if (GetParam()) {
    EXPECT_LT(deepest, 0.0015f);
  } else {
    EXPECT_GT(deepest, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, FingersAtTheTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Limited" : "Following"; });

}  // namespace
}  // namespace table_test

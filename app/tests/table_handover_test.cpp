// One hand gives a cube to the other in the air.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "interaction_sdk/states/object/kova_object_state_pinch.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

class HandOver : public SteadySettingTest {};

TEST_P(HandOver, TheLeftHandGivesTheCubeToTheRightAndItStaysInTheRightPalm) {
  const int32_t id = kova_app::kCube5;
  auto [first, second] = puppeteer().HandOver(Side::kLeft, stage->TargetOf(id));
  player().Play(Side::kLeft, first);
  player().Play(Side::kRight, second);
  ASSERT_TRUE(stage->RunTo(Side::kRight, "taken"));
  driver->Run(0.1f);
  const glm::vec3 taken = PositionOf(id);
  auto* pinch = Kova_Object_State_Manager::Of(&Item(id))->GetPinchState();
  ASSERT_NE(pinch, nullptr);
  EXPECT_EQ(pinch->mPinchType, Kova_Object_Pinch_Type::EDouble);

  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.3f);
  EXPECT_EQ(Item(id).state, E_Object_State::EPinch);
  EXPECT_EQ(scene.rightHand.hand->PinchObjectId(), id);
  EXPECT_EQ(scene.leftHand.hand->PinchObjectId(), kNoObjectId);
  EXPECT_EQ(scene.ItemObject(id)->transform().parent(), &scene.rightVisibleRig.palm->transform());
  std::vector<kova_app::TableEvent> expected{
      ObjectEventOf(EEventObjectType::EPinch, id, EHandType::EHandLeft),
      HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
      ObjectEventOf(EEventObjectType::EPinch, id, EHandType::EHandRight),
      HandEventOf(EEventHandType::EPinch, id, EHandType::EHandRight)};
  // The cube never left a hand, so no object event tells of the left hand's opening. As written
  // no hand event does either, though the left hand's pinch is over; with the steady grasp the
  // left hand's release is told, so that each hand's pinch has its release.
  if (GetParam())
    expected.push_back(HandEventOf(EEventHandType::ERelease, id, EHandType::EHandLeft));
  EXPECT_EQ(events, expected);
  // The right hand carries it off to the right.
  EXPECT_GT(PositionOf(id).x, taken.x + 0.08f);
}

INSTANTIATE_TEST_SUITE_P(Setting, HandOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

}  // namespace
}  // namespace table_test

// Pinching on the table with the simulated glove: the puppeteer's hand reaches, closes, lifts
// and opens; the physics reports the contacts; the trace and the object's end pose tell what
// the interaction layer made of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

float TipsApart(const kova_app::TableScene& scene) {
  const auto& rig = scene.leftHand;
  return glm::distance(rig.fingers[0]->GetTailPosition(), rig.fingers[1]->GetTailPosition());
}

TEST_F(TableSceneTest, TipPinchHoldsTheCubeUntilTheTipsPartThenItFallsBackToRest) {
  const int32_t id = kova_app::kCube4;
  const glm::vec3 start = PositionOf(id);
  player().Play(Side::kLeft, puppeteer().TipPinch(Side::kLeft, stage->TargetOf(id)));

  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  EXPECT_EQ(Item(id).state, E_Object_State::EPinch);
  EXPECT_LE(TipsApart(scene), 0.08f);
  EXPECT_NEAR(PositionOf(id).y, start.y + 0.1f, 0.02f);
  EXPECT_THAT(events, ElementsAre(HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft)));

  ASSERT_TRUE(stage->PlayToEnd());
  EXPECT_GT(TipsApart(scene), 0.08f);
  driver->Run(1.5f);
  EXPECT_THAT(events, ElementsAre(HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
                                  ObjectEventOf(EEventObjectType::EMove, id, EHandType::EHandLeft),
                                  HandEventOf(EEventHandType::EThrow, id, EHandType::EHandLeft)));
  // Dropped from the hand, it lies on the table again, not in it.
  EXPECT_NEAR(PositionOf(id).y, start.y, 0.004f);
  EXPECT_NEAR(PositionOf(id).x, start.x, 0.03f);
}

}  // namespace
}  // namespace table_test

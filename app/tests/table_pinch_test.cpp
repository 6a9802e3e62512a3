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
  EXPECT_THAT(events,
              ElementsAre(HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EMove, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::EThrow, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft)));
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  // Dropped from the hand, it lies on the table again, not in it.
  EXPECT_NEAR(PositionOf(id).y, start.y, 0.004f);
  EXPECT_NEAR(PositionOf(id).x, start.x, 0.03f);
}

TEST_F(TableSceneTest, PinchCarryAndPutDownReturnsToThePickUpHeightAndRotation) {
  const int32_t id = kova_app::kCube5;
  const glm::vec3 start = PositionOf(id);
  const glm::quat startRotation = scene.ItemObject(id)->transform().rotation();
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                           {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}));

  ASSERT_TRUE(stage->RunTo(Side::kLeft, "closed"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  const glm::vec3 held = PositionOf(id);  // the hand settles the grip a little lower
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  EXPECT_EQ(Item(id).state, E_Object_State::EPinch);
  EXPECT_NEAR(PositionOf(id).y, held.y + 0.2f, 0.005f);
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "carried"));
  EXPECT_NEAR(PositionOf(id).z, held.z + 0.3f, 0.005f);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.5f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  EXPECT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EPinch, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::ERelease, id, EHandType::EHandLeft)));
  // Set down where it was carried, at the height and in the rotation it was picked up with.
  const glm::vec3 end = PositionOf(id);
  EXPECT_NEAR(end.y, start.y, 1e-4f);
  EXPECT_NEAR(end.z, start.z + 0.3f, 0.01f);
  EXPECT_NEAR(end.x, start.x, 0.01f);
  EXPECT_NEAR(std::abs(glm::dot(scene.ItemObject(id)->transform().rotation(), startRotation)), 1.0f,
              1e-4f);
}

}  // namespace
}  // namespace table_test

// Pinching on the table with the simulated glove: the puppeteer's hand reaches, closes, carries
// and opens; the physics reports the contacts; the trace and the object's end pose tell what the
// interaction layer made of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

void PrintState(TableSceneTest&) {}

TEST_F(TableSceneTest, PinchCarryAndPutDownReturnsToThePickUpHeightAndRotation) {
  const int32_t id = kova_app::kCube5;
  const glm::vec3 start = PositionOf(id);
  const glm::quat startRotation = scene.ItemObject(id)->transform().rotation();
  const glm::vec3 carry{0.0f, 0.0f, 0.3f};
  kova_puppet::HandPath path = puppeteer().PinchCarryPutDown(
      Side::kLeft, stage->TargetOf(id), {0.0f, 0.2f, 0.0f}, carry);
  player().Play(Side::kLeft, path);

  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  EXPECT_EQ(Item(id).state, E_Object_State::EPinch);
  EXPECT_NEAR(PositionOf(id).y, start.y + 0.2f, 0.02f);
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "carried"));
  EXPECT_NEAR(PositionOf(id).z, start.z + 0.3f, 0.02f);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.5f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  EXPECT_THAT(events, ElementsAre(ObjectEventOf(EEventObjectType::EPinch, id, EHandType::EHandLeft),
                                  HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
                                  ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft),
                                  HandEventOf(EEventHandType::ERelease, id, EHandType::EHandLeft)));
  const glm::vec3 end = PositionOf(id);
  EXPECT_NEAR(end.y, start.y, 0.002f);
  EXPECT_NEAR(end.z, start.z + 0.3f, 0.02f);
  EXPECT_NEAR(std::abs(glm::dot(scene.ItemObject(id)->transform().rotation(), startRotation)), 1.0f,
              1e-4f);
}

}  // namespace
}  // namespace table_test

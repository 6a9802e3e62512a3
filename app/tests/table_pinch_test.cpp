// Pinching on the table with the simulated glove: the puppeteer's hand reaches, closes, lifts
// and opens; the physics reports the contacts; the trace and the object's end pose tell what
// the interaction layer made of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_sdk/constants/steady_grasp.h"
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

// A person's precision pinch holds the middle finger out of the way. Loosely bent as at rest
// beside the tips, it curls against a wide cube when the hand closes short of where the cube is
// (seen nearer or larger than it is, the hand turned), and the one-hand pinch takes the cube
// instead of the two-finger pinch (with the steady grasp or without it). Held out, it stays the
// tips' pinch on every cube within a person's range.
struct TipPinchCase {
  int32_t item;
  float seenNearer;  // m, the seen centre towards the person
  float seenScale;
  float yaw;  // degrees
};
void PrintTo(const TipPinchCase& c, std::ostream* os) {
  *os << "item " << c.item << ", seen " << c.seenNearer << " m nearer, x " << c.seenScale
      << ", yaw " << c.yaw;
}

class TipPinchHeldOut : public TableSceneTest, public ::testing::WithParamInterface<TipPinchCase> {
 protected:
  // As kova_app plays, with the steady grasp.
  void SetUp() override {
    SetSteadyGrasp(true);
    TableSceneTest::SetUp();
  }
  void TearDown() override {
    TableSceneTest::TearDown();
    SetSteadyGrasp(false);
  }
};

TEST_P(TipPinchHeldOut, APersonsTipPinchStaysTheTwoFingerPinch) {
  const TipPinchCase c = GetParam();
  const EHandType left = EHandType::EHandLeft;
  kova_puppet::PuppetParams& p = puppeteer().params();
  p.tipPinchExtended = true;
  p.seenOffset = {0.0f, 0.0f, -c.seenNearer};
  p.seenScale = c.seenScale;
  p.turn = {0.0f, c.yaw, 0.0f};
  player().Play(Side::kLeft,
                puppeteer().TipPinch(Side::kLeft, puppeteer().Seen(stage->TargetOf(c.item))));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  EXPECT_EQ(Item(c.item).state, E_Object_State::EPinch);
  EXPECT_THAT(events, ElementsAre(HandEventOf(EEventHandType::EPinch, c.item, left)));
  // Only the middle finger is held out: the pinching hand does not read as a flat hand.
  EXPECT_NE(scene.leftHand.hand->GetRecognitionState(),
            Kova_Glove_Gesture_Recognition_State::EHandPlane);
  ASSERT_TRUE(stage->PlayToEnd());
  EXPECT_THAT(events, ElementsAre(HandEventOf(EEventHandType::EPinch, c.item, left),
                                  ObjectEventOf(EEventObjectType::EMove, c.item, left),
                                  HandEventOf(EEventHandType::EThrow, c.item, left),
                                  ObjectEventOf(EEventObjectType::EStatic, c.item, left)));
}

INSTANTIATE_TEST_SUITE_P(Cubes, TipPinchHeldOut,
                         ::testing::Values(TipPinchCase{kova_app::kCube4, 0.0f, 1.0f, 0.0f},
                                           TipPinchCase{kova_app::kCube6, 0.0f, 1.0f, 0.0f},
                                           TipPinchCase{kova_app::kCube6, 0.012f, 1.0f, 0.0f},
                                           TipPinchCase{kova_app::kCube6, 0.0f, 1.1f, 0.0f},
                                           TipPinchCase{kova_app::kCube6, 0.0f, 1.0f, -8.0f},
                                           TipPinchCase{kova_app::kCube6, 0.01f, 1.1f, -8.0f},
                                           TipPinchCase{kova_app::kCube5, 0.012f, 1.1f, -8.0f}));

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

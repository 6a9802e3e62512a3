// Gestures from the glove's hand shapes, and what a fist or a pointing finger still allows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;
using G = Kova_Glove_Gesture_Recognition_State;

// Plays hand shapes on the simulated gloves and checks the recognised gesture together with what
// the hand can still do in that shape. Each test queues a path from the puppeteer on the player,
// lets the stage run it to its end or to a named mark, then reads the hand, the item and the
// recorded events. Shapes are read on both hands, tried on a cube that must stay put, and used to
// lift the flat box.
TEST_F(TableSceneTest, HandShapesReadAsTheirGestures) {
  const struct {
    int shape;
    G gesture;
  } cases[] = {
      {KOVA_SIM_SHAPE_FIST, G::EFist},    {KOVA_SIM_SHAPE_INDEX_POINT, G::EIndexPoint},
      {KOVA_SIM_SHAPE_OK, G::EOk},        {KOVA_SIM_SHAPE_FLAT, G::EHandPlane},
      {KOVA_SIM_SHAPE_RELAXED, G::ENone},
  };
  for (const auto& c : cases) {
    for (Side side : {Side::kLeft, Side::kRight}) {
      player().Play(side, puppeteer().HoldShape(side, stage->simulator().Shape(c.shape), 0.3));
      ASSERT_TRUE(stage->PlayToEnd());
      const auto& hand = scene.Hand(side == Side::kLeft ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT);
      EXPECT_EQ(hand.hand->GetRecognitionState(), c.gesture)
          << kovaSim_HandShapeName(c.shape) << (side == Side::kLeft ? " left" : " right");
      // The rendered hand shows it: the gesture's tint, or its own colour for none.
      const auto& visible = side == Side::kLeft ? scene.leftVisible : scene.rightVisible;
      const engine::Color shown =
          visible->renderTransform->gameObject().GetComponent<engine::Renderer>()->material.color;
      EXPECT_EQ(shown, GestureColor(c.gesture).value_or(visible->orgColor))
          << kovaSim_HandShapeName(c.shape);
    }
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(TableSceneTest, AFistOrAPointingFingerClosedOnACubePinchesNothing) {
  for (int shape : {KOVA_SIM_SHAPE_FIST, KOVA_SIM_SHAPE_INDEX_POINT}) {
    const int32_t id = kova_app::kCube5;
    // Read anew for each shape, so a small nudge from the fist is not counted against the pointing
    // finger.
    const glm::vec3 start = PositionOf(id);
    player().Play(Side::kLeft, puppeteer().ReachAndClose(Side::kLeft, stage->TargetOf(id),
                                                         stage->simulator().Shape(shape)));
    ASSERT_TRUE(stage->PlayToEnd());
    EXPECT_EQ(Item(id).state, E_Object_State::EStatic) << kovaSim_HandShapeName(shape);
    EXPECT_LT(glm::distance(PositionOf(id), start), 0.01f) << kovaSim_HandShapeName(shape);
  }
  // GoogleTest evaluates the streamed message only when the expectation fails, so front() is not
  // called on an empty list. The list covers both shapes, since nothing clears it between them.
  EXPECT_TRUE(events.empty()) << kova_app::Describe(events.front());
}

struct ShapeCase {
  int shape;
  G gesture;
};

class HandShapeLift : public TableSceneTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(HandShapeLift, StillLiftsTheFlatBox) {
  const int32_t id = kova_app::kFlatBox;
  // A named copy, because Lift takes the shape by address.
  const KovaSimHandPose shape = stage->simulator().Shape(GetParam().shape);
  player().Play(Side::kLeft, puppeteer().Lift(Side::kLeft, stage->TargetOf(id), &shape));
  // Stops at the mark instead of playing to the end, so the box is still held in the lift: the
  // state is EFlyLift and the events hold the lift but no release.
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "over"));
  EXPECT_EQ(scene.leftHand.hand->GetRecognitionState(), GetParam().gesture);
  EXPECT_EQ(Item(id).state, E_Object_State::EFlyLift);
  EXPECT_THAT(events, ElementsAre(ObjectEventOf(EEventObjectType::ELift, id, EHandType::EHandLeft),
                                  HandEventOf(EEventHandType::ELift, id, EHandType::EHandLeft)));
}

INSTANTIATE_TEST_SUITE_P(FistAndPoint, HandShapeLift,
                         ::testing::Values(ShapeCase{KOVA_SIM_SHAPE_FIST, G::EFist},
                                           ShapeCase{KOVA_SIM_SHAPE_INDEX_POINT, G::EIndexPoint}),
                         [](const auto& info) {
                           // The result becomes part of the test's name, so it must be unique
                           // among the cases and made of letters, digits and underscores only.
                           return std::string(kovaSim_HandShapeName(info.param.shape));
                         });

}  // namespace
}  // namespace table_test

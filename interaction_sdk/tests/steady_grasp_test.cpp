// The steady-grasp setting against the rules as written, on the glove-driven hand: a two-finger
// pinch waits a moment for the rest of the closing hand; a lift ends at a touch only once the
// palm has carried the item clear.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "event_trace.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::Event;
using object_test::EventTrace;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

constexpr std::array<float, 5> kThreeFingerPinch{1.f, 0.85f, 0.85f, 0.f, 0.f};
// The same hand with its middle finger not yet closed.
constexpr std::array<float, 5> kMiddleLate{1.f, 0.85f, 0.f, 0.f, 0.f};

class SteadyPinch : public ManagedInteractionScene, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SetSteadyGrasp(GetParam());
    ManagedInteractionScene::SetUp();
    trace.Listen();
    Connect();
    rig = &AddHand(Hand::LEFT);
    // The cube where the three closed fingertips meet; then the middle finger opens again, so
    // that the thumb and index alone touch it.
    Curl(Hand::LEFT, kThreeFingerPinch);
    const glm::vec3 at = (TipPosition(*rig, 0) + TipPosition(*rig, 1) + TipPosition(*rig, 2)) / 3.f;
    Curl(Hand::LEFT, kMiddleLate);
    cube = MakeItem(*world, 1, at, glm::vec3(0.03f));
    cube.object->AddComponent<Kova_Object_Property>();
  }
  void TearDown() override {
    ManagedInteractionScene::TearDown();
    SetSteadyGrasp(false);
  }
  E_Hand_State HandState() { return Kova_Glove_Interaction_State::Of(rig->hand.get())->mState; }

  EventTrace trace;
  InteractionHandRig* rig = nullptr;
  TestItem cube;
};

TEST_P(SteadyPinch, AMiddleFingerArrivingJustAfterTheThumbAndIndexGivesTheOneHandPinch) {
  world->RunFrames(2);
  if (!GetParam()) {
    // As written: the thumb and index take the cube with the two-finger pinch at once, and the
    // middle finger closing after them changes nothing.
    EXPECT_EQ(HandState(), E_Hand_State::EPinch2);
    Curl(Hand::LEFT, kThreeFingerPinch);
    world->RunFrames(2);
    EXPECT_EQ(HandState(), E_Hand_State::EPinch2);
    EXPECT_THAT(trace.events,
                ElementsAre(HandEvent(EEventHandType::EPinch, 1, EHandType::EHandLeft)));
    return;
  }
  EXPECT_EQ(HandState(), E_Hand_State::ERelease) << "the two-finger pinch waits";
  Curl(Hand::LEFT, kThreeFingerPinch);
  world->RunFrames(2);
  EXPECT_EQ(HandState(), E_Hand_State::EPinch);
  EXPECT_EQ(cube.item->state, E_Object_State::EPinch);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EPinch, 1, EHandType::EHandLeft),
                          HandEvent(EEventHandType::EPinch, 1, EHandType::EHandLeft)));
}

TEST_P(SteadyPinch, TheThumbAndIndexAloneStillMakeTheTwoFingerPinch) {
  const double start = world->time().sinceStart();
  ASSERT_TRUE(StepUntil([&] { return HandState() == E_Hand_State::EPinch2; }));
  const double waited = world->time().sinceStart() - start;
  if (GetParam()) {
    EXPECT_GE(waited, kPinch2SettleSeconds);
    EXPECT_LT(waited, kPinch2SettleSeconds + 0.1);
  } else {
    EXPECT_LT(waited, 0.05);
  }
  EXPECT_EQ(cube.item->state, E_Object_State::EPinch);
  EXPECT_THAT(trace.events,
              ElementsAre(HandEvent(EEventHandType::EPinch, 1, EHandType::EHandLeft)));
}

// The thumb and index tips both in a wide box while they are farther apart than a two-finger
// pinch holds: as written it starts and lets go on the next frame; steady, it does not start.
TEST_P(SteadyPinch, TipsTooFarApartStartNoTwoFingerPinch) {
  cube.object->SetActive(false);
  Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, 0.08f));
  const glm::vec3 thumb = TipPosition(*rig, 0);
  const glm::vec3 index = TipPosition(*rig, 1);
  ASSERT_GT(glm::distance(FingerOf(*rig, 0).GetTailPosition(), FingerOf(*rig, 1).GetTailPosition()),
            0.08f);
  TestItem wide = MakeItem(*world, 2, 0.5f * (thumb + index), glm::abs(thumb - index));
  wide.object->AddComponent<Kova_Object_Property>();
  // Longer than the two-finger pinch's wait.
  const double until = world->time().sinceStart() + 3.0 * kPinch2SettleSeconds;
  while (world->time().sinceStart() < until) world->Frame();
  if (GetParam()) {
    EXPECT_EQ(HandState(), E_Hand_State::ERelease);
    EXPECT_THAT(trace.events, ::testing::IsEmpty());
  } else {
    EXPECT_THAT(trace.events,
                ::testing::Contains(HandEvent(EEventHandType::EPinch, 2, EHandType::EHandLeft)));
    EXPECT_THAT(trace.events,
                ::testing::Contains(HandEvent(EEventHandType::EThrow, 2, EHandType::EHandLeft)))
        << "let go as soon as it started";
  }
}

// A two-finger pinch of a wide box taken with the tips 6.8 cm apart, which then swing 1.2 cm
// wider, as closing fingers do about where they touch: as written that passes the release
// width (8 cm) and lets go; with the steady grasp it keeps the box, as its tips have not parted
// 2 cm from their closest (an opening that parts them lets go: table_steady_grasp_test).
TEST_P(SteadyPinch, ATwoFingerPinchTakenWideKeepsItsBoxPastTheReleaseWidth) {
  cube.object->SetActive(false);
  auto tips = [&] {
    return glm::distance(FingerOf(*rig, 0).GetTailPosition(), FingerOf(*rig, 1).GetTailPosition());
  };
  auto pose = [&](float width) { Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, width)); };
  pose(0.065f);
  const float closed = tips();
  const glm::vec3 thumb = TipPosition(*rig, 0);
  const glm::vec3 index = TipPosition(*rig, 1);
  TestItem wide = MakeItem(*world, 2, 0.5f * (thumb + index), glm::abs(thumb - index));
  wide.object->AddComponent<Kova_Object_Property>();
  ASSERT_TRUE(StepUntil([&] { return HandState() == E_Hand_State::EPinch2; }));
  pose(0.08f);
  world->RunFrames(2);
  ASSERT_GT(tips(), 0.08f) << "past the release width";
  ASSERT_LT(tips(), closed + kPinch2OpenWidening);
  if (!GetParam()) {
    EXPECT_EQ(HandState(), E_Hand_State::ERelease);
    return;
  }
  EXPECT_EQ(HandState(), E_Hand_State::EPinch2);
  EXPECT_EQ(wide.item->state, E_Object_State::EPinch);
}

// A one-hand pinch whose thumb drifts open slowly (a person's grip easing over a carry) and then
// swings away at once, as a hand opening to throw does, the index and middle finger staying
// bent: as written the thumb alone never lets go; with the steady grasp the drift keeps the
// cube and the swing lets it go.
TEST_P(SteadyPinch, AThumbSwingingAwayLetsGoWhereOneDriftingOpenKeepsTheCube) {
  // The three fingers closed before the cube is there, so that they all touch it at once.
  cube.object->SetActive(false);
  Curl(Hand::LEFT, kThreeFingerPinch);
  cube.object->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return HandState() == E_Hand_State::EPinch; }));
  // The thumb tip's distance to the nearer of the index and middle tips.
  auto tips = [&] {
    const glm::vec3 thumb = FingerOf(*rig, 0).GetTailPosition();
    return std::min(glm::distance(thumb, FingerOf(*rig, 1).GetTailPosition()),
                    glm::distance(thumb, FingerOf(*rig, 2).GetTailPosition()));
  };
  const float closed = tips();
  std::array<float, 5> curls = kThreeFingerPinch;
  // Most of the thumb's curl in some twenty frames: a centimetre in a third of a second, slower
  // than the steady grasp's opening.
  for (int step = 1; step <= 20; ++step) {
    curls[0] = 1.f - 0.035f * float(step);
    Curl(Hand::LEFT, curls);
    ASSERT_EQ(HandState(), E_Hand_State::EPinch) << "drifting, step " << step;
  }
  ASSERT_GT(tips() - closed, kPinchOpenWidening) << "the drift parted the tips";
  const float drifted = tips();
  curls[0] = -0.6f;
  Curl(Hand::LEFT, curls);
  world->RunFrames(2);
  ASSERT_GT(tips() - drifted, kPinchOpenWidening) << "the swing parted the tips";
  if (GetParam()) {
    EXPECT_EQ(HandState(), E_Hand_State::ERelease);
    EXPECT_NE(cube.item->state, E_Object_State::EPinch);
  } else {
    EXPECT_EQ(HandState(), E_Hand_State::EPinch);
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, SteadyPinch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

// A flat box lifted on the upturned palm, a table under it. As written, the box's touch trigger
// meeting the table ends the lift at once; with the steady grasp only after the palm has carried
// the box clear of where it was taken from.
class SteadyLift : public ManagedInteractionScene, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SetSteadyGrasp(GetParam());
    ManagedInteractionScene::SetUp();
    trace.Listen();
    Connect();
    rig = &AddHand(Hand::LEFT);
    rig->model.root->transform().SetRotation(engine::EulerToQuat({0.f, 0.f, 170.f}));
    world->RunFrames(2);
    const glm::vec3 palm = rig->palm->OwnCollider()->bounds().center;
    const glm::vec3 finger = rig->Collider(1, 2)->OwnCollider()->bounds().center;
    const float length = std::abs(finger.z - palm.z) + 0.08f;
    box = MakeItem(*world, 5, {palm.x, palm.y + 0.01f, 0.5f * (palm.z + finger.z)}, glm::vec3(0.f));
    box.object->AddComponent<Kova_Object_Property>();
    box.object->GetComponent<engine::BoxCollider>()->SetSize({0.09f, 0.034f, length});
    static_cast<engine::BoxCollider*>(box.triggerBox.get())
        ->SetSize({0.09f + 0.008f, 0.034f + 0.008f, length + 0.008f});
    world->RunFrames(3);
    ASSERT_EQ(box.item->state, E_Object_State::EFlyLift);
    // The table's top 3 mm below the bottom of the box's trigger, beside the hand.
    const engine::Bounds b = box.triggerBox->bounds();
    engine::GameObject& table = world->CreateObject("Table");
    table.SetLayer(Kova_Interaction_Const::PlaneLayer());
    table.transform().SetPosition(
        {b.center.x + 0.2f, b.center.y - b.extents.y - 0.003f - 0.01f, b.center.z});
    table.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.02f, 0.5f});
    world->RunFrames(2);
    ASSERT_EQ(box.item->state, E_Object_State::EFlyLift);
    trace.events.clear();
  }
  void TearDown() override {
    ManagedInteractionScene::TearDown();
    SetSteadyGrasp(false);
  }
  void MoveHand(const glm::vec3& by) {
    engine::Transform& root = rig->model.root->transform();
    root.SetPosition(root.position() + by);
    world->RunFrames(3);
  }

  EventTrace trace;
  InteractionHandRig* rig = nullptr;
  TestItem box;
};

TEST_P(SteadyLift, ATremorDippingTheLiftedBoxOntoTheTableFlipsTheLiftOnlyAsWritten) {
  ASSERT_NE(Kova_Interaction_Const::PlaneLayer(), -1);
  MoveHand({0.f, -0.005f, 0.f});  // 5 mm down: the trigger reaches 2 mm into the table
  const Event rest = ObjectEvent(EEventObjectType::EStatic, 5, EHandType::EHandLeft);
  const Event lift = ObjectEvent(EEventObjectType::ELift, 5, EHandType::EHandLeft);
  if (!GetParam()) {
    // The lift ends, and the box now resting on the palm is lifted again.
    EXPECT_THAT(trace.events, ::testing::IsSupersetOf({rest, lift}));
    return;
  }
  EXPECT_EQ(box.item->state, E_Object_State::EFlyLift);
  EXPECT_THAT(trace.events, ::testing::IsEmpty());

  // Carried up clear of the table and set down on it again: that ends the lift.
  MoveHand({0.f, 0.03f, 0.f});
  EXPECT_THAT(trace.events, ::testing::IsEmpty());
  MoveHand({0.f, -0.034f, 0.f});  // the box's solid 1 mm into the table: set down
  EXPECT_THAT(trace.events, ::testing::Contains(rest));
}

// Carried clear, the box's end brushes the edge of a ledge it is not over: as written that
// ends the lift; steady, only setting the box down on a support does.
TEST_P(SteadyLift, AnEndBrushingAnEdgeEndsTheLiftOnlyAsWritten) {
  MoveHand({0.f, 0.03f, 0.f});
  ASSERT_THAT(trace.events, ::testing::IsEmpty());
  const engine::Bounds b = box.triggerBox->bounds();
  engine::GameObject& ledge = world->CreateObject("Ledge");
  ledge.SetLayer(Kova_Interaction_Const::PlaneLayer());
  // 2 cm wide, its top 2 mm inside the trigger under the box's far end.
  ledge.transform().SetPosition(
      {b.center.x, b.center.y - b.extents.y + 0.002f - 0.01f, b.center.z + b.extents.z});
  ledge.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.02f, 0.02f});
  world->RunFrames(3);
  const Event rest = ObjectEvent(EEventObjectType::EStatic, 5, EHandType::EHandLeft);
  if (GetParam()) {
    EXPECT_EQ(box.item->state, E_Object_State::EFlyLift);
    EXPECT_THAT(trace.events, ::testing::IsEmpty());
  } else {
    EXPECT_THAT(trace.events, ::testing::Contains(rest));
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, SteadyLift, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

}  // namespace

// The steady-grasp setting on the table against the rules as written, on hands that vary as a
// person's do: turned away as they close, swinging into a throw, lowering the held cube too far.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "table_test_support.h"

namespace table_test {
namespace {

class SteadyGrasp : public SteadySettingTest {};

// A hand turned 12 degrees away as it closes: the thumb's tip and the index finger reach the
// cube before the middle finger, their tips still farther apart than a two-finger pinch holds.
// As written the two-finger pinch starts, lets go on the next frame, and the one-hand pinch
// takes the cube a frame later; with the steady grasp the two-finger pinch waits and only the
// one-hand pinch starts.
TEST_P(SteadyGrasp, AHandTurnedAwayStartsNoTwoFingerPinchThatLetsGoAtOnce) {
  const int32_t id = kova_app::kCube5;
  const EHandType left = EHandType::EHandLeft;
  puppeteer().params().yaw = -12.0f;
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                           {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}));
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.5f);
  const std::vector<kova_app::TableEvent> held{ObjectEventOf(EEventObjectType::EPinch, id, left),
                                               HandEventOf(EEventHandType::EPinch, id, left),
                                               ObjectEventOf(EEventObjectType::EStatic, id, left),
                                               HandEventOf(EEventHandType::ERelease, id, left)};
  if (GetParam()) {
    EXPECT_EQ(events, held);
    return;
  }
  std::vector<kova_app::TableEvent> flipped{HandEventOf(EEventHandType::EPinch, id, left),
                                            ObjectEventOf(EEventObjectType::EStatic, id, left),
                                            HandEventOf(EEventHandType::ERelease, id, left)};
  flipped.insert(flipped.end(), held.begin(), held.end());
  EXPECT_EQ(events, flipped);
  ASSERT_GE(events.size(), 4u);
  EXPECT_LT(events[3].time - events[0].time, 0.05) << "let go and taken again within frames";
}

// A swing at 0.78 m/s (0.5 up, 0.6 forward) that opens the hand at full speed. With the steady
// grasp the cube leaves with the hand's speed; as written the weighted average of its last ten
// records, which reach back into the hand speeding up, gives it about three quarters of it.
TEST_P(SteadyGrasp, AThrownCubeLeavesWithTheSpeedOfTheSwing) {
  const int32_t id = kova_app::kCube5;
  const glm::vec3 swing{0.0f, 0.5f, 0.6f};
  player().Play(Side::kLeft, puppeteer().PinchThrow(Side::kLeft, stage->TargetOf(id), swing));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "swing"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  ASSERT_TRUE(driver->FramesUntil([&] { return Item(id).state == E_Object_State::EMove; }, 2.0f));
  driver->Frame();  // the first throw step sets the body's velocity
  const glm::vec3 v = scene.ItemObject(id)->GetComponent<engine::Rigidbody>()->velocity();
  const float across = glm::length(glm::vec2(v.x, v.z));
  if (GetParam()) {
    EXPECT_NEAR(across, 0.6f, 0.06f);
    EXPECT_NEAR(glm::length(v), glm::length(swing), 0.1f * glm::length(swing));
  } else {
    EXPECT_LT(across, 0.5f);
  }
}

// Pick-up and put-down lower the held cube as far as the hand comes down: as written it goes
// into the table; with the steady grasp it stops on the table top (within the frame the hand
// moves ahead of it).
TEST_P(SteadyGrasp, TheHeldCubeDoesNotSinkIntoTheTable) {
  const int32_t id = kova_app::kCube5;
  player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                           {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}));
  float deepest = 0.f;
  const auto& solid = *scene.ItemObject(id)->GetComponent<engine::BoxCollider>();
  while (!player().Done(Side::kLeft)) {
    driver->Frame();
    if (Item(id).state != E_Object_State::EPinch) continue;
    const engine::Bounds b = solid.bounds();
    deepest = std::max(deepest, kova_app::kTableTop - (b.center.y - b.extents.y));
  }
  if (GetParam()) {
    EXPECT_LT(deepest, 0.0015f);
  } else {
    EXPECT_GT(deepest, 0.0025f);
  }
}

// The hand sets the ball down but lets go of it a centimetre over the table, slowly, its
// trigger short of the table top. As written that is a throw, with whatever drift the hand
// has (a person's tremor rolls the ball off); with the steady grasp it is put down on the
// table where the hand let go of it.
TEST_P(SteadyGrasp, ABallLetGoOfJustOverTheTableIsPutDownWhereItWasLetGo) {
  const int32_t id = kova_app::kBall;
  const EHandType left = EHandType::EHandLeft;
  player().Play(Side::kLeft,
                puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id), {0.0f, 0.2f, 0.0f},
                                              {0.0f, 0.013f, 0.3f}));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "down"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  ASSERT_TRUE(driver->FramesUntil([&] { return Item(id).state != E_Object_State::EPinch; }, 2.f));
  const glm::vec3 letGo = PositionOf(id);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(1.5f);
  const auto released = std::find_if(events.begin(), events.end(), [&](const auto& e) {
    return e == HandEventOf(EEventHandType::ERelease, id, left) ||
           e == HandEventOf(EEventHandType::EThrow, id, left);
  });
  ASSERT_NE(released, events.end());
  const float moved =
      glm::distance(glm::vec2(letGo.x, letGo.z), glm::vec2(PositionOf(id).x, PositionOf(id).z));
  if (GetParam()) {
    EXPECT_EQ(*released, HandEventOf(EEventHandType::ERelease, id, left));
    EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
    EXPECT_LT(moved, 0.002f);
    EXPECT_NEAR(PositionOf(id).y, kova_app::kTableTop + 0.025f, 0.002f);
  } else {
    EXPECT_EQ(*released, HandEventOf(EEventHandType::EThrow, id, left));
  }
}

// A two-finger pinch held in the air, opened slowly (0.4 s from closed to wide open), as a
// person's hand opens to throw. As written it lets go only when the tips are 8 cm apart, late
// in the opening; with the steady grasp as soon as the tips have parted 2 cm.
TEST_P(SteadyGrasp, AnOpeningTwoFingerPinchLetsGoAsTheTipsPart) {
  const int32_t id = kova_app::kCube5;
  puppeteer().params().openSeconds = 0.4f;
  player().Play(Side::kLeft, puppeteer().TipPinch(Side::kLeft, stage->TargetOf(id)));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "lifted"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  ASSERT_EQ(scene.Hand(KOVA::Hand::LEFT).hand->mState->GetState(), E_Hand_State::EPinch2);
  ASSERT_TRUE(driver->FramesUntil([&] { return Item(id).state != E_Object_State::EPinch; }, 2.f));
  const double opening = player().path(Side::kLeft).MarkTime("released") - 0.4;
  const double leave = player().Elapsed(Side::kLeft) - opening;
  if (GetParam()) {
    EXPECT_LT(leave, 0.1);
  } else {
    EXPECT_GT(leave, 0.15);
  }
}

// A person's wrist shakes (3 mm and 2 degrees about 8 Hz) as it sets the cube down 30 cm on,
// twelve tremors. As written the cube stays where the tremor had it in the frame the fingers
// let go; with the steady grasp it rests where the hand held it over its last records, nearer
// where the hand's path set it (what is left is the tremor's share at the grasp).
TEST_P(SteadyGrasp, CubesSetDownByAShakingHandRestWhereTheHandSetThem) {
  const int32_t id = kova_app::kCube5;
  const glm::vec3 carry{0.0f, 0.0f, 0.3f};
  float sumOff = 0.f;
  for (uint32_t tremor = 1; tremor <= 12; ++tremor) {
    kova_puppet::PuppetParams shaking = puppeteer().params();
    shaking.tremorAmplitude = 0.003f;
    shaking.tremorVoices = 3;
    shaking.tremorDegrees = 2.0f;
    shaking.tremorSeed = tremor;
    stage.reset();
    stage = std::make_unique<kova_app::TableStage>(world, *driver, scene, shaking);
    const glm::vec3 from = PositionOf(id);
    player().Play(Side::kLeft, puppeteer().PinchCarryPutDown(Side::kLeft, stage->TargetOf(id),
                                                             {0.0f, 0.2f, 0.0f}, carry));
    ASSERT_TRUE(stage->PlayToEnd());
    driver->Run(0.5f);
    ASSERT_EQ(Item(id).state, E_Object_State::EStatic) << "tremor " << tremor;
    const glm::vec3 set = from + carry;
    const glm::vec3 at = PositionOf(id);
    sumOff += glm::distance(glm::vec2(set.x, set.z), glm::vec2(at.x, at.z));
    // Back to where it was taken, for the next tremor.
    scene.ItemObject(id)->transform().SetPosition(from);
    driver->Run(0.3f);
  }
  // Over these twelve: about 6.5 mm steady, 8.5 mm as written.
  const float meanOff = sumOff / 12.f;
  if (GetParam()) {
    EXPECT_LT(meanOff, 0.0075f);
  } else {
    EXPECT_GT(meanOff, 0.008f);
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, SteadyGrasp, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

}  // namespace
}  // namespace table_test

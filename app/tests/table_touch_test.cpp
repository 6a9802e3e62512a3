// The flat hand slapping a cube and the pointing finger pressing the button, on the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_sdk/constants/kova_interaction_const.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

// The hand is already off the cube when its state is read, so the test shows that a countdown, not
// the contact, ends the clap.
TEST_F(TableSceneTest, ASlapHoldsTheCubeForTheClapTimeThoughTheHandLeavesAtOnce) {
  const int32_t id = kova_app::kCube6;
  const glm::vec3 start = PositionOf(id);
  player().Play(Side::kRight, puppeteer().Clap(Side::kRight, stage->TargetOf(id), 0.1));
  // Stops the script at its "lifted" mark, so the next check sees the cube between the hand's
  // leaving and the end of the countdown.
  ASSERT_TRUE(stage->RunTo(Side::kRight, "lifted"));
  EXPECT_EQ(Item(id).state, E_Object_State::EClap);
  ASSERT_TRUE(stage->PlayToEnd());
  // The script can end before the countdown does; these extra frames let the release arrive.
  driver->Run(1.0f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  // An assertion, because events[1] and events[3] are indexed below. The match is exact, so a
  // repeated clap or a second release fails too.
  ASSERT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EClap, id, EHandType::EHandRight),
                          HandEventOf(EEventHandType::EClap, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight),
                          HandEventOf(EEventHandType::ERelease, id, EHandType::EHandRight)));
  // Counted down by frame times: the last frame may end within rounding of the clap time.
  EXPECT_GE(events[3].time - events[1].time, Kova_Interaction_Const::Clapcd - 1e-4);
  // The interval runs from the clap's hand event to the release's, with 0.1 s of slack for the
  // frame that ends it.
  EXPECT_LT(events[3].time - events[1].time, Kova_Interaction_Const::Clapcd + 0.1);
  // Slapped, not moved.
  EXPECT_NEAR(glm::distance(PositionOf(id), start), 0.0f, 0.002f);
}

// Unlike the slapped cube, the button is expected to report object events only, with no hand event
// beside them.
TEST_F(TableSceneTest, EachPressOfTheButtonPokesItOnceAndLeavingReleasesIt) {
  const int32_t id = kova_app::kButton;
  player().Play(Side::kRight, puppeteer().Poke(Side::kRight, stage->TargetOf(id), 2, 0.3));
  ASSERT_TRUE(stage->RunTo(Side::kRight, "press1"));
  driver->Run(0.1f);
  EXPECT_EQ(Item(id).state, E_Object_State::EPoke);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.2f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  // Two presses give two poke and rest pairs; a poke repeated while the finger stays down would
  // add an entry and fail.
  EXPECT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight)));
}

TEST_F(TableSceneTest, TheUpturnedHandCarriesTheFlatBoxAndTippingLetsItSlideOff) {
  const int32_t id = kova_app::kFlatBox;
  const glm::vec3 start = PositionOf(id);
  player().Play(Side::kLeft, puppeteer().Lift(Side::kLeft, stage->TargetOf(id)));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "over"));
  EXPECT_EQ(Item(id).state, E_Object_State::EFlyLift);
  // The item's state and the hand's own record of what it lifts must agree.
  EXPECT_EQ(scene.leftHand.hand->LiftObjectId(), id);
  // From a start height of 0.80, for example, heights from 0.89 to 0.91 pass.
  EXPECT_NEAR(PositionOf(id).y, start.y + 0.1f, 0.01f);
  EXPECT_THAT(events, ElementsAre(ObjectEventOf(EEventObjectType::ELift, id, EHandType::EHandLeft),
                                  HandEventOf(EEventHandType::ELift, id, EHandType::EHandLeft)));

  ASSERT_TRUE(stage->PlayToEnd());
  // The result of this wait is not checked here; a box still moving after 3 s fails the state
  // check further down.
  driver->FramesUntil([&] { return Item(id).state == E_Object_State::EStatic; }, 3.0f);
  // The slice below takes five events and would run past the end of a shorter list.
  ASSERT_GE(events.size(), 5u);
  EXPECT_THAT(std::vector(events.begin(), events.begin() + 5),
              ElementsAre(ObjectEventOf(EEventObjectType::ELift, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::ELift, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EMove, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::ERelease, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft)));
  // Landing on its edge it may slide a little further before it rests: only object moves and
  // rests follow, the last a rest.
  for (size_t i = 5; i < events.size(); ++i) {
    // The type is compared as a plain integer, so this flag is needed to tell which enum it
    // belongs to.
    EXPECT_FALSE(events[i].hand) << kova_app::Describe(events[i]);
    EXPECT_TRUE(events[i].type == int(EEventObjectType::EMove) ||
                events[i].type == int(EEventObjectType::EStatic))
        << kova_app::Describe(events[i]);
  }
  // With exactly five events the loop above does nothing, and this is the fifth.
  EXPECT_EQ(events.back(), ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft));
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  // It slid off onto the table, further in than it was.
  EXPECT_GT(PositionOf(id).z, start.z + 0.1f);
  // The two height bounds rule out a box that fell past the table or stayed raised above it.
  EXPECT_GT(PositionOf(id).y, kova_app::kTableTop);
  EXPECT_LT(PositionOf(id).y, kova_app::kTableTop + 0.07f);
}

}  // namespace
}  // namespace table_test

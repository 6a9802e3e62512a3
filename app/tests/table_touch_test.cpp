// The flat hand slapping a cube and the pointing finger pressing the button, on the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_sdk/constants/kova_interaction_const.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

TEST_F(TableSceneTest, ASlapHoldsTheCubeForTheClapTimeThoughTheHandLeavesAtOnce) {
  const int32_t id = kova_app::kCube6;
  const glm::vec3 start = PositionOf(id);
  player().Play(Side::kRight, puppeteer().Clap(Side::kRight, stage->TargetOf(id), 0.1));
  ASSERT_TRUE(stage->RunTo(Side::kRight, "lifted"));
  EXPECT_EQ(Item(id).state, E_Object_State::EClap);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(1.0f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  ASSERT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EClap, id, EHandType::EHandRight),
                          HandEventOf(EEventHandType::EClap, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight),
                          HandEventOf(EEventHandType::ERelease, id, EHandType::EHandRight)));
  // Counted down by frame times: the last frame may end within rounding of the clap time.
  EXPECT_GE(events[3].time - events[1].time, Kova_Interaction_Const::Clapcd - 1e-4);
  EXPECT_LT(events[3].time - events[1].time, Kova_Interaction_Const::Clapcd + 0.1);
  // Slapped, not moved.
  EXPECT_NEAR(glm::distance(PositionOf(id), start), 0.0f, 0.002f);
}

TEST_F(TableSceneTest, EachPressOfTheButtonPokesItOnceAndLeavingReleasesIt) {
  const int32_t id = kova_app::kButton;
  player().Play(Side::kRight, puppeteer().Poke(Side::kRight, stage->TargetOf(id), 2, 0.3));
  ASSERT_TRUE(stage->RunTo(Side::kRight, "press1"));
  driver->Run(0.1f);
  EXPECT_EQ(Item(id).state, E_Object_State::EPoke);
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.2f);

  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  EXPECT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight)));
}

}  // namespace
}  // namespace table_test

// A press shaken by tremor: the pressing fingertip lifts a few millimetres out of the button and
// comes back before the finger is taken away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "interaction_sdk/constants/steady_grasp.h"
#include "table_test_support.h"

namespace table_test {
namespace {

class PokeTremor : public SteadySettingTest {};

// Pressed, lifted 12 mm (just out of the button's trigger, not clear of it) and pressed again, then
// taken 5 cm away and pressed once more. As written every entry pokes; with the steady grasp the
// shaken press is one poke, and the press after the finger went away is the second.
TEST_P(PokeTremor, AFingertipBackBeforeItWentClearIsTheSamePress) {
  const int32_t id = kova_app::kButton;
  const kova_puppet::HandPath poke = puppeteer().Poke(Side::kRight, stage->TargetOf(id), 1, 0.3);
  const kova_puppet::WristPose pressed = poke.WristAt(poke.MarkTime("press1"));
  auto shifted = [&](float up) {
    kova_puppet::WristPose w = pressed;
    w.position.y += up;
    return w;
  };
  kova_puppet::HandPath path(poke.WristAt(0.0), poke.PoseAt(0.0));
  path.MoveAndShape(shifted(0.05f), poke.endPose(), 0.4)
      .MoveTo(pressed, 0.15)
      .Hold(0.2)
      .MoveTo(shifted(0.012f), 0.04)
      .Mark("shaken")
      .Hold(0.02)
      .MoveTo(pressed, 0.04)
      .Hold(0.2)
      .MoveTo(shifted(0.05f), 0.15)
      .Hold(0.3)
      .MoveTo(pressed, 0.15)
      .Hold(0.2)
      .MoveTo(shifted(0.05f), 0.15);
  player().Play(Side::kRight, path);
  ASSERT_TRUE(stage->RunTo(Side::kRight, "shaken"));
  driver->Run(0.02f);
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic) << "the lifted fingertip left the button";
  ASSERT_TRUE(stage->PlayToEnd());
  driver->Run(0.2f);

  const auto poked = ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight);
  const auto rested = ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight);
  std::vector<kova_app::TableEvent> expected{poked, rested, poked, rested};
  if (!GetParam()) expected.insert(expected.end(), {poked, rested});
  EXPECT_EQ(events, expected);
  EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
}

INSTANTIATE_TEST_SUITE_P(Setting, PokeTremor, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

}  // namespace
}  // namespace table_test

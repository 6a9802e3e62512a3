// Taps on the button at a person's speeds: the pointing fingertip comes down on it and goes
// straight back up. At 3 m/s the fingertip moves 6 cm per physics step and is inside the button
// for a few milliseconds, often in a frame that no step samples.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "table_test_support.h"

namespace table_test {
namespace {

using kova_puppet::Ease;
using kova_puppet::HandPath;
using kova_puppet::WristPose;

struct TapCase {
  const char* name;
  float speed;         // of the fingertip, down and up (m/s)
  double holdSeconds;  // at the bottom before turning back
};

// A tapping finger has no surface to stop it: it goes 12 mm into the 2 cm button, 8 mm past
// the puppeteer's press. Its box is then inside the button for 3.8 cm of its way down and up,
// more than the 3.3 cm it moves in a frame at 3 m/s, so that some frame has it inside. (No
// step need have it: the steps come every 20 ms, 6 cm.)
constexpr float kPastPress = 0.008f;

// The pointing hand over the button, then `taps` taps down from 6 cm above the lowest point
// and straight back up. Frames (11.1 ms) and steps (20 ms) repeat every 100 ms: each tap starts
// 100 / taps ms later in that pattern than the last, so that the lowest moment falls on every
// phase of it.
HandPath Taps(kova_puppet::HandPuppeteer& puppeteer, const kova_puppet::Target& button,
              const TapCase& c, int taps) {
  const HandPath poke = puppeteer.Poke(Side::kRight, button, 1, 0.0);
  WristPose pressed = poke.WristAt(poke.MarkTime("press1"));
  pressed.position.y -= kPastPress;
  WristPose above = pressed;
  above.position.y += 0.06f;
  const double travel = 0.06 / c.speed;
  constexpr double kPattern = 0.1;
  const double tap = 2.0 * travel + c.holdSeconds;
  // At least 0.3 s over the button between two taps.
  const double cycle = std::ceil((tap + 0.3) / kPattern) * kPattern + kPattern / taps;
  HandPath path(kova_puppet::HandPuppeteer::Rest(Side::kRight), puppeteer.RestPose());
  path.MoveAndShape(above, poke.endPose(), puppeteer.params().reachSeconds);
  for (int i = 0; i < taps; ++i) {
    path.Hold(cycle - tap)
        .MoveTo(pressed, travel, Ease::kLinear)
        .Hold(c.holdSeconds)
        .MoveTo(above, travel, Ease::kLinear);
  }
  return path.Hold(0.3);
}

TEST_F(TableSceneTest, EveryTapOfTheButtonPokesItOnceFastOrSlow) {
  const TapCase cases[] = {
      {"3 m/s, turning back at once", 3.0f, 0.0},
      {"0.1 m/s, turning back at once", 0.1f, 0.0},
      {"a slow press held for a moment", 0.15f, 0.25},
  };
  const int32_t id = kova_app::kButton;
  constexpr int kTaps = 11;
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    player().Play(Side::kRight, Taps(puppeteer(), stage->TargetOf(id), c, kTaps));
    ASSERT_TRUE(stage->PlayToEnd(60.f));
    driver->Run(0.2f);

    std::vector<kova_app::TableEvent> expected;
    for (int i = 0; i < kTaps; ++i) {
      expected.push_back(ObjectEventOf(EEventObjectType::EPoke, id, EHandType::EHandRight));
      expected.push_back(ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandRight));
    }
    std::vector<std::string> described;
    for (const kova_app::TableEvent& e : events) described.push_back(kova_app::Describe(e));
    EXPECT_EQ(events, expected) << ::testing::PrintToString(described);
    EXPECT_EQ(Item(id).state, E_Object_State::EStatic);
  }
}

}  // namespace
}  // namespace table_test

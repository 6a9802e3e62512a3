// The three-second countdown and its numeral display, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "vr_menu/calibration/count_down_ui.h"

namespace {

using namespace KOVA::VRCalibration;

constexpr float kDt = 1.0f / 64.0f;  // exact in binary: 192 frames make 3 s

class CountDownFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(kDt);
    auto& object = world.CreateObject("CountDown");
    object.SetActive(false);
    renderer = &object.AddComponent<engine::SpriteRenderer>();
    renderer->sprite = {"stale"};
    countDown = &object.AddComponent<CountDownUI>();
    countDown->m_SpriteRenderer = renderer;
    countDown->m_Sprites = {{"one"}, {"two"}, {"three"}};
    countDown->OnCountDwonStart.Add(nullptr, "start", [this] { ++starts; });
    countDown->OnCountDownComplete.Add(nullptr, "complete", [this] { ++completes; });
    object.SetActive(true);
    world.Frame();  // a frame has run, so the frame time is known when the countdown starts
  }

  std::string Shown() const { return renderer->sprite.name; }

  engine::World world;
  engine::SpriteRenderer* renderer = nullptr;
  CountDownUI* countDown = nullptr;
  int starts = 0;
  int completes = 0;
};

TEST_F(CountDownFixture, ShowsThreeTwoOneForASecondEachThenNothing) {
  EXPECT_EQ(countDown->Timer(), -1);
  EXPECT_EQ(Shown(), "") << "enabling clears the sprite";
  EXPECT_FLOAT_EQ(countDown->Count(), 3.0f);

  countDown->StartCD();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(countDown->Timer(), 3) << "the first step runs inside StartCD";
  EXPECT_EQ(Shown(), "three");

  // By the end of frame k after the start, k + 2 steps of 1/64 s have run.
  std::string seen[191];
  for (int k = 0; k < 191; ++k) {
    world.Frame();
    seen[k] = Shown();
  }
  EXPECT_EQ(seen[61], "three");
  EXPECT_EQ(seen[62], "two") << "2 s left after 64 steps";
  EXPECT_EQ(seen[125], "two");
  EXPECT_EQ(seen[126], "one");
  EXPECT_EQ(seen[189], "one");
  EXPECT_EQ(seen[190], "") << "0 s left";
  EXPECT_EQ(completes, 0) << "completion comes on the step after the time is used up";

  world.Frame();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(countDown->Timer(), 0);

  world.RunFrames(100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Shown(), "");
}

TEST_F(CountDownFixture, StopCDEndsTheCountdownWithoutEvents) {
  countDown->StartCD();
  world.RunFrames(100);
  countDown->StopCD();
  world.RunFrames(200);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 0);

  countDown->SetCount(10.0f);
  EXPECT_FLOAT_EQ(countDown->Count(), 3.0f) << "the length is fixed";
  countDown->StartCD();
  world.RunFrames(191);
  EXPECT_EQ(completes, 0);
  world.RunFrames(1);
  EXPECT_EQ(completes, 1) << "a restarted countdown runs its full three seconds";
}

TEST_F(CountDownFixture, ASecondStartRestartsInsteadOfRunningTwice) {
  countDown->StartCD();
  world.RunFrames(64);
  countDown->StartCD();
  EXPECT_EQ(starts, 2);
  world.RunFrames(191);
  EXPECT_EQ(completes, 0) << "three seconds from the second start";
  world.RunFrames(1);
  EXPECT_EQ(completes, 1);
  world.RunFrames(100);
  EXPECT_EQ(completes, 1) << "completed once";

  // A stopped countdown started again: still one display, and none once it has completed.
  countDown->StartCD();
  world.RunFrames(10);
  countDown->StopCD();
  countDown->StartCD();
  world.RunFrames(192);
  ASSERT_EQ(completes, 2);
  countDown->timerInt = 2;  // a display routine left running would show "two" now
  world.Frame();
  EXPECT_EQ(Shown(), "");
}

}  // namespace

// The reconnect page: countdown steps, capture restarted at 3 s, loading bar over the last
// 8 s and the return to the main page at 13 s.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "kova_sim_control.h"
#include "panel_test_support.h"
#include "vr_menu/menus/menu_state_machine.h"
#include "vr_menu/menus/reconnect_machine.h"

namespace {

using namespace KOVA::VRCalibration;

// A power of two is exact in binary, so adding up frame times brings no rounding error: 13 s are
// exactly 832 frames.
constexpr float kDt = 1.0f / 64.0f;

class ReconnectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_test::ResetAll(::testing::UnitTest::GetInstance()->current_test_info()->name());
    world.SetFixedFrameTime(kDt);
    menu = &panel_test::MakeMenu(world);
    menuObject = &menu->gameObject();
    // Index 3 is the page of the ReConnect state. The machine sits on the page itself, so opening
    // the page is what starts the sequence.
    auto& page = *menu->m_StateItems[3];
    renderer = &page.AddComponent<engine::SpriteRenderer>();
    bar = &world.CreateObject("LoadingBar", &page.transform());
    reconnect = &page.AddComponent<ReconnectMachine>();
    reconnect->CountDownSpriteRender = renderer;
    reconnect->CountDownSpites = {{"5"}, {"4"}, {"3"}, {"2"}, {"1"}};  // no sprite for step 5
    reconnect->LoadingBar = bar;
    reconnect->m_MenuSM = menu;
    menuObject->SetActive(true);
    world.Frame();
  }
  void TearDown() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    panel_test::RemoveDataFolder();
  }

  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kDt + 0.5f)); }
  // Counts the calls that reached the simulator, which ResetAll resets before each test.
  static uint64_t Restarts() { return kovaSim_CallCount("restartCapture"); }

  engine::World world;
  engine::GameObject* menuObject = nullptr;
  MenuStateMachine* menu = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  engine::GameObject* bar = nullptr;
  ReconnectMachine* reconnect = nullptr;
};

TEST_F(ReconnectFixture, RestartsCaptureAtThreeSecondsAndReturnsToMainAtThirteen) {
  // An arbitrary scale, so the check after opening proves that the bar was reset and not just left
  // alone.
  bar->transform().SetLocalScale({0.7f, 2.0f, 3.0f});
  menu->SetState(MenuState::ReConnect);
  EXPECT_EQ(bar->transform().localScale(), glm::vec3(0.0f, 1.0f, 1.0f));
  EXPECT_EQ(renderer->sprite.name, "5");

  // The waits end at frames 189 and 195, on both sides of the restart at frame 192.
  Run(2.95f);
  EXPECT_EQ(Restarts(), 0u);
  EXPECT_EQ(renderer->sprite.name, "3");
  Run(0.1f);
  EXPECT_EQ(Restarts(), 1u);
  EXPECT_EQ(reconnect->currentCountDownIndex, 3);

  Run(2.0f);  // 5.05 s: step 5, loading
  EXPECT_EQ(reconnect->currentCountDownIndex, 5);
  EXPECT_EQ(renderer->sprite.name, "") << "a step beyond the sprites shows none";
  EXPECT_TRUE(reconnect->isStartLoading);
  Run(3.95f);  // 9 s: half-way
  // The bar fills from 5 s to 13 s, so at 9 s it stands at (9 - 5) / 8 = 0.5.
  EXPECT_NEAR(bar->transform().localScale().x, 0.5f, 0.01f);
  // Ends at about 12.9 s, just before the return; the next wait passes 13 s.
  Run(3.9f);
  EXPECT_EQ(menu->State(), MenuState::ReConnect);
  Run(0.2f);
  EXPECT_EQ(menu->State(), MenuState::Main);
  EXPECT_FALSE(reconnect->isStartLoading);
  EXPECT_EQ(Restarts(), 1u);
}

TEST_F(ReconnectFixture, ReopeningRunsTheWholeSequenceAgain) {
  menu->SetState(MenuState::ReConnect);
  Run(7.0f);  // loading has begun
  menu->SetState(MenuState::Main);
  world.Frame();
  menu->SetState(MenuState::ReConnect);
  // Loading was under way when the page closed, so reopening has to clear it.
  EXPECT_FALSE(reconnect->isStartLoading);
  Run(12.9f);
  EXPECT_EQ(menu->State(), MenuState::ReConnect) << "13 s from the new opening";
  // One restart comes from the interrupted run, which had passed 3 s, and one from the new run.
  EXPECT_EQ(Restarts(), 2u);
  Run(0.2f);
  EXPECT_EQ(menu->State(), MenuState::Main);
}

}  // namespace

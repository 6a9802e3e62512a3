// The vibration test page: vibrator selection, the tag table, and the requests the glove
// library receives from the strong and weak buttons.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "kova_sim_control.h"
#include "panel_test_support.h"
#include "vr_menu/buttons/vibrate_button.h"
#include "vr_menu/buttons/vibrate_panel_script.h"
#include "vr_menu/indicators/kova_glove_state.h"

namespace {

using namespace KOVA::VRCalibration;
using KOVA::VibratingLevel;
using KOVA::VibratorTag;
using panel_test::AllModules;
using panel_test::SetModules;

// Table test of the two tag choosers as plain functions of their flags, with no world or page. The
// first two flags select vibrators 1 and 2, and the last two say whether each is available.
TEST(VibratorTags, StrongChecksAvailabilityWeakOnlySelection) {
  struct Case {
    bool s1, s2, a1, a2;
    std::optional<VibratorTag> strong, weak;
  };
  // An empty optional means there is no tag to send. With only vibrator 1 selected and only 2
  // available (true, false, false, true), strong yields nothing instead of switching to 2, while
  // weak still yields VT_1.
  const auto All = VibratorTag::VT_All, One = VibratorTag::VT_1, Two = VibratorTag::VT_2;
  const Case cases[] = {
      {true, true, true, true, All, All},
      {true, true, true, false, One, All},
      {true, true, false, true, Two, All},
      {true, true, false, false, std::nullopt, All},
      {true, false, true, true, One, One},
      {true, false, false, true, std::nullopt, One},
      {false, true, true, true, Two, Two},
      {false, true, true, false, std::nullopt, Two},
      {false, false, true, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Joins the four flags into the failure message, so a failing row can be told from the others
    // in the loop.
    SCOPED_TRACE(::testing::Message() << c.s1 << c.s2 << c.a1 << c.a2);
    EXPECT_EQ(VibratePanelScript::StrongTag(c.s1, c.s2, c.a1, c.a2), c.strong);
    EXPECT_EQ(VibratePanelScript::WeakTag(c.s1, c.s2), c.weak);
  }
}

// Builds a page with one panel, two selector images and two buttons, with only the second vibrator
// online. The pointers are plain references into objects made through world, and the fixture never
// deletes them.
class VibratePageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_test::ResetAll(::testing::UnitTest::GetInstance()->current_test_info()->name());
    world.SetFixedFrameTime(kDt);
    auto modules = AllModules(100, 100);
    modules[12].online = 0;  // only vibrator 2 online
    SetModules(modules);
    state = &world.CreateObject("Status").AddComponent<KOVAGloveState>();

    auto& page = world.CreateObject("VibratePage");
    // The page stays inactive while it is wired, so that activation finds the pointers and sprites
    // already set.
    page.SetActive(false);
    panel = &page.AddComponent<VibratePanelScript>();
    panel->mstate = state;
    panel->imageRumbler1 =
        &world.CreateObject("Rumbler1", &page.transform()).AddComponent<engine::UIImage>();
    panel->imageRumbler2 =
        &world.CreateObject("Rumbler2", &page.transform()).AddComponent<engine::UIImage>();
    panel->RumblerSprite1_1 = {"r1 off"};
    panel->RumblerSprite1_2 = {"r1 on"};
    panel->RumblerSprite2_1 = {"r2 off"};
    panel->RumblerSprite2_2 = {"r2 on"};
    // The buttons copy the panel pointer, so they must be made after panel is assigned.
    strong = &MakeVibrateButton("Strong", true, page);
    weak = &MakeVibrateButton("Weak", false, page);
    panel->mStrongButton = strong;
    panel->mWeakButton = weak;
    page.SetActive(true);
    world.Frame();
  }
  void TearDown() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    panel_test::RemoveDataFolder();
  }

  VibrateButton& MakeVibrateButton(const std::string& name, bool isStrong,
                                   engine::GameObject& page) {
    auto& object = world.CreateObject(name, &page.transform());
    auto& button = object.AddComponent<VibrateButton>();
    button.isStrong = isStrong;
    button.imageButton = &object.AddComponent<engine::UIImage>();
    button.imageCommon = {"normal"};
    button.clickCommon = {"pressed"};
    button.vibratepanel = panel;
    button.panelScript = panel;
    return button;
  }
  // Returns every free vibration recorded so far, not just the latest, so expected sizes grow
  // within a test. Other kinds of record are skipped.
  static std::vector<VibrationParam> Sent() {
    std::vector<VibrationParam> sent;
    for (uint32_t i = 0; i < kovaSim_VibrationCount(); ++i) {
      KovaSimVibration v{};
      if (kovaSim_GetVibration(i, &v) && v.kind == KOVA_SIM_VIB_FREE) sent.push_back(v.param);
    }
    return sent;
  }
  // Adding 0.5 rounds to the nearest frame, so 0.6 s gives 30 frames even if the float division
  // lands just below 30.
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kDt + 0.5f)); }

  static constexpr float kDt = 1.0f / 50.0f;
  engine::World world;
  KOVAGloveState* state = nullptr;
  VibratePanelScript* panel = nullptr;
  VibrateButton* strong = nullptr;
  VibrateButton* weak = nullptr;
};

TEST_F(VibratePageFixture, SelectorsFlipTheirLook) {
  EXPECT_EQ(panel->imageRumbler1->sprite.name, "r1 off");
  panel->ClickRumbler1();
  EXPECT_TRUE(panel->IsRumbler1);
  EXPECT_EQ(panel->imageRumbler1->sprite.name, "r1 on");
  panel->ClickRumbler1();
  EXPECT_FALSE(panel->IsRumbler1);
  EXPECT_EQ(panel->imageRumbler1->sprite.name, "r1 off");
  // Both selectors are off here, so the differing answers come from the online state, not the
  // selection.
  EXPECT_FALSE(panel->isEnableClickRumbler1Button());
  EXPECT_TRUE(panel->isEnableClickRumbler2Button());
}

TEST_F(VibratePageFixture, NothingIsSentWithoutASelectedAvailableVibrator) {
  strong->ClickButton();
  weak->ClickButton();
  // WeakTag gives VT_1 for this selection, yet no weak request is expected either: a tag alone is
  // not enough for the button to send.
  panel->ClickRumbler1();  // selected but offline
  strong->ClickButton();
  weak->ClickButton();
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(strong->isVisibleClick);
}

TEST_F(VibratePageFixture, StrongSendsToTheOnlineVibratorAndFollowUpsAreShorter) {
  panel->ClickRumbler1();
  panel->ClickRumbler2();
  strong->ClickButton();
  auto sent = Sent();
  // Stops the test on a wrong count, before sent[0] could read past the end.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].vibratorTag, VibratorTag::VT_2);
  EXPECT_EQ(sent[0].vibrationEffect.vibratingLevel, VibratingLevel::VL_High);
  EXPECT_EQ(sent[0].vibrationEffect.duration, 1000u);
  EXPECT_EQ(sent[0].vibrationEffect.times, 1u);
  world.Frame();
  EXPECT_EQ(strong->imageButton->sprite.name, "pressed");

  Run(0.6f);
  strong->ClickButton();  // within the pressed look
  sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].vibrationEffect.duration, 500u);
  // About 1.07 s after the first press, so its one second is over; the look still holds because
  // the follow-up click restarted it with 0.5 s.
  Run(0.45f);
  EXPECT_EQ(strong->imageButton->sprite.name, "pressed");
  Run(0.1f);
  EXPECT_EQ(strong->imageButton->sprite.name, "normal") << "half a second after the follow-up";

  weak->ClickButton();
  sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].vibratorTag, VibratorTag::VT_All) << "weak ignores availability";
  EXPECT_EQ(sent[2].vibrationEffect.vibratingLevel, VibratingLevel::VL_Low);
  EXPECT_EQ(sent[2].vibrationEffect.duration, 1000u);
}

TEST_F(VibratePageFixture, ReopeningThePageClearsTheSelection) {
  panel->ClickRumbler2();
  // No frame runs between closing and reopening, so the selection and sprite must be reset within
  // the SetActive calls themselves.
  panel->gameObject().SetActive(false);
  panel->gameObject().SetActive(true);
  EXPECT_FALSE(panel->IsRumbler2);
  EXPECT_EQ(panel->imageRumbler2->sprite.name, "r2 off");
}

}  // namespace

// The time from a hand's contact with an item to the vibration request its clap makes, measured
// on the table while the scene runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "../table_test_support.h"
#include "contact_vibration_probe.h"
#include "glove_sdk/session/kova_manager.h"
#include "interaction_sdk/facade/kova_interface_hand.h"
#include "interaction_sdk/hand/kova_glove_property.h"

namespace table_test {
namespace {

constexpr int32_t kClapped = kova_app::kCube6;

class ContactToVibration : public TableSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TableSceneTest::SetUp();
    if (HasFatalFailure()) return;
    driver->afterFrame = [this](const engine::World& w) {
      const auto ms = probe.Sample(w, scene);
      for (size_t h = 0; h < 2; ++h) {
        if (ms[h]) measured[h].push_back(*ms[h]);
      }
      if (!palmTouched && PalmTouchesTheCube()) palmTouched = w.time().sinceStart();
    };
  }
  void TearDown() override {
    if (driver) driver->afterFrame = nullptr;
    TableSceneTest::TearDown();
  }

  bool PalmTouchesTheCube() const {
    const Kova_Id_Result ids =
        Kova_Glove_Collider_Palm::GetObjectIdByCollider(&scene.rightHand.palm->m_Triggers);
    return ids && std::find(ids->begin(), ids->end(), kClapped) != ids->end();
  }

  // The right hand slaps the cube; the clap is held back for `holdBackFrames` frames after the
  // palm touches it. Returns the time of the clap's hand event.
  std::optional<double> ClapTheCube(int holdBackFrames) {
    auto& property = scene.rightHand.hand->gameObject().AddComponent<Kova_Glove_Property>();
    property.SetIsClap(holdBackFrames == 0);
    player().Play(Side::kRight, puppeteer().Clap(Side::kRight, stage->TargetOf(kClapped), 0.3));
    if (holdBackFrames > 0) {
      EXPECT_TRUE(driver->FramesUntil([this] { return palmTouched.has_value(); }, 10.0f));
      for (int i = 0; i < holdBackFrames; ++i) driver->Frame();
      property.SetIsClap(true);
    }
    EXPECT_TRUE(stage->PlayToEnd());
    driver->Run(1.0f);
    const auto clap =
        std::find(events.begin(), events.end(),
                  HandEventOf(EEventHandType::EClap, kClapped, EHandType::EHandRight));
    if (clap == events.end()) return std::nullopt;
    return clap->time;
  }

  kova_app::ContactVibrationProbe probe;
  std::vector<double> measured[2];  // left, right
  std::optional<double> palmTouched;
};

TEST_P(ContactToVibration, AClapIsMeasuredOnceFromThePalmsContactToItsRequest) {
  const uint64_t before = KOVA::KOVA_Manager::VibrationRequests(KOVA::Hand::RIGHT);
  const std::optional<double> clapped = ClapTheCube(GetParam());
  ASSERT_TRUE(clapped);
  ASSERT_TRUE(palmTouched);
  EXPECT_EQ(KOVA::KOVA_Manager::VibrationRequests(KOVA::Hand::RIGHT), before + 1);
  EXPECT_TRUE(measured[0].empty());
  ASSERT_EQ(measured[1].size(), 1u);
  // The facade asks for the vibration while the clap's hand event is dispatched.
  const double expected = (*clapped - *palmTouched) * 1000.0;
  EXPECT_NEAR(measured[1][0], expected, 1e-6);
  EXPECT_LE(measured[1][0], (GetParam() + 3) * kFrameTime * 1000.0);
}

// At once, and held back past the contact's frame.
INSTANTIATE_TEST_SUITE_P(HeldBack, ContactToVibration, ::testing::Values(0, 6));

TEST_F(ContactToVibration, NothingIsMeasuredWithoutTheClapsVibration) {
  // A request for the glove while the hand touches nothing, then a clap whose hand has no
  // facade to ask for a vibration.
  KOVA::KOVA_Manager::EnableRightVibration(200);
  driver->Run(0.1f);
  scene.controls.rightHand->SetEnabled(false);
  ASSERT_TRUE(ClapTheCube(0));
  EXPECT_TRUE(measured[0].empty());
  EXPECT_TRUE(measured[1].empty());
}

}  // namespace
}  // namespace table_test

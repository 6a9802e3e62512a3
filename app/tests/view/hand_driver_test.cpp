// Driving the simulated hands from the keyboard: the wrist through the controller pose, the
// fingers through the simulator's pose model.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/world.h"
#include "hand_driver.h"
#include "kova_sim_control.h"

namespace {

class HandDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kovaSim_Reset();
    input_ = std::make_shared<engine::ManualInputSource>();
    world_.SetInputSource(input_);
    world_.SetFixedFrameTime(0.1f);
  }
  void TearDown() override { kovaSim_Reset(); }

  // One frame with the keys as set, then the driver reads them (as the viewer's loop does).
  void Frame() {
    world_.Frame();
    driver_.Update(world_);
  }
  glm::vec3 Wrist(engine::TrackedDevice device) {
    return world_.poseProvider().pose(device).position;
  }

  engine::World world_;
  std::shared_ptr<engine::ManualInputSource> input_;
  kova_app::HandDriver driver_;
};

TEST_F(HandDriverTest, KeysMoveTheSelectedWristAndTabSwitchesHands) {
  ASSERT_TRUE(driver_.available());
  Frame();
  const glm::vec3 left = Wrist(engine::TrackedDevice::kLeftController);
  const glm::vec3 right = Wrist(engine::TrackedDevice::kRightController);
  EXPECT_LT(left.x, right.x);

  input_->SetKey(engine::Key::kW, true);  // forward, 0.3 m/s
  for (int i = 0; i < 5; ++i) Frame();
  input_->SetKey(engine::Key::kW, false);
  Frame();
  EXPECT_NEAR(Wrist(engine::TrackedDevice::kLeftController).z - left.z, 0.15f, 1e-4f);
  EXPECT_EQ(Wrist(engine::TrackedDevice::kRightController), right);

  input_->TapKey(engine::Key::kTab);
  Frame();
  EXPECT_STREQ(driver_.selectedHand(), "right");
  input_->SetKey(engine::Key::kE, true);  // up
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_GT(Wrist(engine::TrackedDevice::kRightController).y, right.y + 0.05f);
}

TEST_F(HandDriverTest, ShapeKeysAndFingerKeysPoseTheSimulatedHand) {
  ASSERT_TRUE(driver_.available());
  Frame();
  input_->TapKey(engine::Key::kAlpha4);  // fist
  Frame();
  EXPECT_GT(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.6f);
  EXPECT_LT(kovaSim_GetFingerCurl(GloveMod::GM_RightGlove, KOVA_SIM_INDEX), 0.2f);

  input_->TapKey(engine::Key::kAlpha3);  // open
  Frame();
  EXPECT_LT(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.2f);

  input_->TapKey(engine::Key::kX);  // index a step more bent
  Frame();
  EXPECT_NEAR(kovaSim_GetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX), 0.25f, 0.02f);
}

}  // namespace

// The ray panel of "TableScene_1" operated by the right index finger: the hand, pointing its
// index at a panel button, fills the button's ring until it completes.

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "engine/physics/box_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/ui/kova_ui_button.h"
#include "interaction_sdk/ui/ray_collider.h"
#include "interaction_sdk/ui/ray_point.h"
#include "table_test_support.h"

namespace {

using namespace table_test;

class TableRayPanel : public TableSceneTest {
 protected:
  // Holds the right hand in `shape`, turned and moved so that its index ray runs straight
  // through `target` from `distance` in front of it. The hand follows the controller rigidly,
  // so the move that brings the ray there is applied to the controller.
  void PointAt(const glm::vec3& target, float distance, int shape) {
    shape_ = shape;
    RayCollider& ray = *scene.controls.rightRay;
    player().Play(Side::kRight, kova_puppet::HandPath(wrist_, stage->simulator().Shape(shape)));
    driver->Run(0.5f);
    for (int pass = 0; pass < 3; ++pass) {
      const glm::vec3 origin = ray.transform().position();
      const glm::vec3 along = glm::normalize(ray.transform().right());
      const glm::vec3 wanted = target - distance * kTowardsPanel;
      const glm::quat turn = glm::rotation(along, kTowardsPanel);
      kova_puppet::WristPose next;
      next.rotation = turn * wrist_.rotation;
      next.position = wanted + turn * (wrist_.position - origin);
      wrist_ = next;
      player().Play(Side::kRight, kova_puppet::HandPath(wrist_, stage->simulator().Shape(shape)));
      driver->Run(0.5f);
    }
  }
  // Moves the hand by `offset` without turning it.
  void Shift(const glm::vec3& offset) {
    wrist_.position += offset;
    player().Play(Side::kRight, kova_puppet::HandPath(wrist_, stage->simulator().Shape(shape_)));
  }

  static constexpr glm::vec3 kTowardsPanel{0.f, 0.f, 1.f};  // the panel faces the user (-z)
  kova_puppet::WristPose wrist_ = kova_puppet::HandPuppeteer::Rest(Side::kRight);
  int shape_ = KOVA_SIM_SHAPE_RELAXED;
};

TEST_F(TableRayPanel, AnIndexPointingAtAButtonFillsItsRingUntilItCompletes) {
  ASSERT_EQ(scene.controls.panelButtons.size(), 3u);
  KovaUIButton& button = *scene.controls.panelButtons[1];
  RayCollider& ray = *scene.controls.rightRay;
  RayPoint& marker = *ray.rayPoint;
  auto* image = button.GetComponent<engine::UIImage>();
  const engine::Color face = image->material.color;

  // First on the panel just above the button, then moved down onto it.
  const glm::vec3 above{0.f, 0.09f, 0.f};
  PointAt(button.transform().position() + above, 0.3f, KOVA_SIM_SHAPE_INDEX_POINT);
  ASSERT_EQ(ray.hit.transform(), &scene.controls.panel->transform());
  EXPECT_EQ(ray.previousContact.get(), nullptr);
  EXPECT_TRUE(marker.gameObject().activeSelf()) << "the marker shows on the panel too";
  const float weight = ray.mFinger->GetUIAngleWeight();
  const glm::vec3 finger = ray.mFinger->Joint(4)->position() - ray.mFinger->Joint(3)->position();
  EXPECT_GT(glm::dot(glm::normalize(finger), glm::normalize(ray.transform().right())), 0.999f)
      << "the ray runs along the index finger";
  EXPECT_GT(weight, 100.f) << "a straight index points hard";

  Shift(-above);
  ASSERT_TRUE(driver->FramesUntil([&] { return marker.IsInButton; }, 1.0f));
  EXPECT_EQ(ray.previousContact.get(), &button.transform());
  EXPECT_EQ(image->material.color, button.stayColor);
  const double entered = driver->time();
  // The ring fills at the finger's weight; at the end the button completes and gives its colour
  // back, and the ring stays full while the ray rests there.
  bool completed = false;
  ASSERT_TRUE(driver->FramesUntil(
      [&] {
        completed = !marker.IsInButton;
        return completed;
      },
      2.5f));
  const double took = driver->time() - entered;
  EXPECT_NEAR(took, 2.0 * 100.0 / weight, 0.1);
  EXPECT_TRUE(completed);
  EXPECT_EQ(image->material.color, face);
  EXPECT_FLOAT_EQ(marker.m_Selection->fillAmount(), 1.f);
  driver->Run(0.5f);
  EXPECT_FALSE(marker.IsInButton) << "no second fill without leaving";
}

// The hand's fly volume reaches ahead of the fingertips; a pointing finger bent down a little
// puts it across its own ray. The ray passes through the hand's own volumes to the button.
TEST_F(TableRayPanel, TheRayIsNotCaughtByItsOwnHandsVolumes) {
  KovaUIButton& button = *scene.controls.panelButtons[1];
  RayCollider& ray = *scene.controls.rightRay;
  PointAt(button.transform().position(), 0.3f, KOVA_SIM_SHAPE_INDEX_POINT);
  ASSERT_EQ(ray.previousContact.get(), &button.transform());

  // The volume (18 cm along the hand) moved to start a few centimetres ahead of the tip.
  auto& fly = *scene.rightHand.flyCollider->GetComponent<engine::BoxCollider>();
  const glm::vec3 ahead = ray.transform().position() + 0.12f * ray.transform().right();
  fly.SetCenter(fly.transform().InverseTransformPoint(ahead));
  driver->Frame();
  ASSERT_TRUE(fly.bounds().Contains(ahead));
  ASSERT_FALSE(fly.bounds().Contains(ray.transform().position()));
  EXPECT_EQ(ray.hit.transform(), &button.transform());
  EXPECT_EQ(ray.previousContact.get(), &button.transform()) << "the button is not left";
}

}  // namespace

// Gaze ray, selection radial fill timing, reticle placement, pop-out, overlay canvas and the
// frame-rate readout, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/debug_draw.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/world.h"
#include "vr_menu/gaze/menu_item_popout.h"
#include "vr_menu/gaze/reticle.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/gaze/vr_camera_ui.h"
#include "vr_menu/gaze/vr_eye_raycaster.h"
#include "vr_menu/gaze/vr_input.h"
#include "vr_menu/gaze/vr_interactive_item.h"
#include "vr_menu/indicators/vr_fps_counter.h"

namespace {

using namespace KOVA::VRInteraction;

constexpr float kDt = 0.01f;  // 100 frames per second: 0.5 s and 2 s are whole frame counts

void AddBox(engine::GameObject& object, glm::vec3 size) {
  object.AddComponent<engine::BoxCollider>().SetSize(size);
}

// A button that counts its selections.
class CountingButton : public VRButton {
 public:
  int selections = 0;
  void OnEnable() override {
    VRButton::OnEnable();
    if (auto* r = m_SelectionRadial.get())
      r->OnSelectionComplete.Add(this, &CountingButton::Selected);
  }
  void OnDisable() override {
    VRButton::OnDisable();
    if (auto* r = m_SelectionRadial.get())
      r->OnSelectionComplete.Remove(this, &CountingButton::Selected);
  }
  void Selected() {
    if (!m_GazeOver) return;
    ++selections;
    HandleOut();
  }
};

// Camera at the origin looking along +Z, two buttons side by side 2 m ahead on the gaze line.
class GazeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(kDt);
    camera = &world.CreateObject("Camera");
    auto& ringHolder = world.CreateObject("Radial");
    auto& ring = world.CreateObject("Ring", &ringHolder.transform());
    ringImage = &ring.AddComponent<engine::UIImage>();
    ringImage->fillMethod = engine::UIImage::FillMethod::kRadial360;
    radial = &ringHolder.AddComponent<SelectionRadial>();
    radial->m_Selection = ringImage;

    auto& reticleObject = world.CreateObject("Reticle");
    reticleObject.transform().SetLocalScale(glm::vec3(0.02f));
    reticleObject.SetActive(false);
    reticle = &reticleObject.AddComponent<Reticle>();
    reticle->m_ReticleTransform = &reticleObject.transform();
    reticle->m_Camera = &camera->transform();
    reticleObject.SetActive(true);

    camera->SetActive(false);
    caster = &camera->AddComponent<VREyeRaycaster>();
    caster->m_Camera = &camera->transform();
    caster->m_Reticle = reticle;
    caster->m_SelectionRadial = radial;
    camera->SetActive(true);

    a = &MakeButton("A", GazePoint(2.0f) + glm::vec3(-0.3f, 0, 0));
    b = &MakeButton("B", GazePoint(2.0f) + glm::vec3(0.3f, 0, 0));
    LookAt(glm::vec3(0, 0, 0));  // nothing
    world.Frame();
  }

  static glm::vec3 GazePoint(float distance) {
    return glm::vec3(0, -std::sin(glm::radians(5.0f)), std::cos(glm::radians(5.0f))) * distance;
  }

  CountingButton& MakeButton(const char* name, glm::vec3 position) {
    auto& object = world.CreateObject(name);
    object.transform().SetPosition(position);
    object.SetActive(false);
    AddBox(object, glm::vec3(0.4f, 0.2f, 0.02f));
    auto& item = object.AddComponent<VRInteractiveItem>();
    auto& button = object.AddComponent<CountingButton>();
    button.m_InteractiveItem = &item;
    button.m_SelectionRadial = radial;
    object.SetActive(true);
    return button;
  }

  // Turns the camera so that the (tilted) gaze passes through `target`; the origin means "look
  // up at the sky".
  void LookAt(glm::vec3 target) {
    if (target == glm::vec3(0)) {
      camera->transform().SetRotation(glm::angleAxis(glm::radians(-80.0f), glm::vec3(1, 0, 0)));
      return;
    }
    const glm::vec3 d = glm::normalize(target);
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = std::asin(-d.y) - glm::radians(5.0f);
    camera->transform().SetEulerAngles(glm::degrees(glm::vec3(pitch, yaw, 0.0f)));
  }

  int FramesUntilSelected(CountingButton& button, int limit) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame();
      if (button.selections > 0) return i;
    }
    return -1;
  }

  engine::World world;
  engine::GameObject* camera = nullptr;
  SelectionRadial* radial = nullptr;
  engine::UIImage* ringImage = nullptr;
  Reticle* reticle = nullptr;
  VREyeRaycaster* caster = nullptr;
  CountingButton* a = nullptr;
  CountingButton* b = nullptr;
};

TEST_F(GazeFixture, RingShowsAtOnceWaitsHalfASecondFillsLinearlyAndSelectsAtTwoAndAHalf) {
  EXPECT_FALSE(ringImage->gameObject().activeSelf());  // hidden when the radial first ran
  engine::LogCapture log;
  LookAt(a->transform().position());
  world.Frame();
  EXPECT_EQ(caster->CurrentInteractible(), a->m_InteractiveItem.get());
  EXPECT_TRUE(a->m_GazeOver);
  EXPECT_TRUE(ringImage->gameObject().activeSelf());

  std::vector<float> fills;
  int selectedAt = -1;
  for (int frame = 2; frame <= 300 && selectedAt < 0; ++frame) {
    world.Frame();
    fills.push_back(ringImage->fillAmount());
    if (a->selections > 0) selectedAt = frame;
  }
  // 0.5 s of waiting, then 2 s of filling: 250 frames of 0.01 s after the gaze arrived.
  ASSERT_GE(selectedAt, 250);
  EXPECT_LE(selectedAt, 252);
  EXPECT_EQ(a->selections, 1);
  for (int i = 0; i < 48; ++i) EXPECT_FLOAT_EQ(fills[i], 0.0f) << i;
  // Halfway through the fill (1.5 s after arrival) the ring is half full.
  EXPECT_NEAR(fills[148], 0.5f, 0.02f);
  // Selection hides the ring, and it stays hidden while the gaze rests on the button.
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ringImage->fillAmount(), 0.0f);
  world.RunFrames(300);
  EXPECT_EQ(a->selections, 1);
  // One log line when the gaze arrives, none while it rests.
  std::vector<std::string> raycastLines;
  for (const std::string& t : log.texts()) {
    if (t == "Physics.Raycast") raycastLines.push_back(t);
  }
  EXPECT_EQ(raycastLines.size(), 1u);
}

TEST_F(GazeFixture, LookingAwayAtOnePointNineSecondsResetsAndLookingBackRestartsTheFullTime) {
  LookAt(a->transform().position());
  world.RunFrames(190);
  EXPECT_GT(ringImage->fillAmount(), 0.6f);
  LookAt(glm::vec3(0));
  world.Frame();
  EXPECT_FALSE(a->m_GazeOver);
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ringImage->fillAmount(), 0.0f);
  world.RunFrames(300);
  EXPECT_EQ(a->selections, 0);

  LookAt(a->transform().position());
  const int frames = FramesUntilSelected(*a, 400);
  EXPECT_GE(frames, 250);
  EXPECT_LE(frames, 252);
}

TEST_F(GazeFixture, JumpingFromOneButtonToAnotherInOneFrameEndsWithTheRingHiddenAndNoFill) {
  LookAt(a->transform().position());
  world.RunFrames(100);
  LookAt(b->transform().position());
  world.Frame();
  // B's HandleOver ran first, then A's HandleOut hid the ring and stopped B's fresh fill.
  // A's half-done fill was stopped when B's started: nothing completes on the hidden ring.
  EXPECT_FALSE(a->m_GazeOver);
  EXPECT_TRUE(b->m_GazeOver);
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ringImage->fillAmount(), 0.0f);
  world.RunFrames(400);
  EXPECT_FLOAT_EQ(ringImage->fillAmount(), 0.0f);
  EXPECT_EQ(a->selections + b->selections, 0);
  EXPECT_EQ(caster->CurrentInteractible(), b->m_InteractiveItem.get());

  // Looking away and back at B starts a fresh, complete fill.
  LookAt(glm::vec3(0));
  world.Frame();
  LookAt(b->transform().position());
  const int frames = FramesUntilSelected(*b, 400);
  EXPECT_GE(frames, 250);
  EXPECT_LE(frames, 252);
  EXPECT_EQ(a->selections, 0);
}

TEST_F(GazeFixture, ReticleSitsOnTheHitOrAtTheDefaultDistanceScaledByDistance) {
  auto& marker = reticle->gameObject().transform();
  // Nothing hit: 5 m along the gaze, scale times 5.
  const glm::vec3 gaze = GazeDirection(camera->transform());
  const glm::vec3 expectedFree = camera->transform().position() + gaze * 5.0f;
  EXPECT_NEAR(glm::distance(marker.position(), expectedFree), 0.0f, 1e-4f);
  EXPECT_NEAR(marker.localScale().x, 0.1f, 1e-5f);

  LookAt(a->transform().position());
  world.Frame();
  const float distance = glm::length(marker.position() - camera->transform().position());
  EXPECT_NEAR(marker.position().z, a->transform().position().z - 0.01f, 0.02f);
  EXPECT_NEAR(marker.localScale().x, 0.02f * distance, 1e-4f);

  // The debug ray: blue, 5 m along the gaze, kept for a second.
  caster->m_ShowDebugRay = true;
  world.Frame();
  ASSERT_FALSE(world.debug().lines().empty());
  const auto& line = world.debug().lines().back();
  EXPECT_EQ(line.color, engine::colors::kBlue);
  EXPECT_NEAR(glm::distance(line.from, line.to), 5.0f, 1e-4f);
  caster->m_ShowDebugRay = false;
  world.RunFrames(95);
  EXPECT_FALSE(world.debug().lines().empty()) << "still shown within its second";
  world.RunFrames(10);
  EXPECT_TRUE(world.debug().lines().empty());

  reticle->SetUseNormal(true);
  world.Frame();
  // The box face hit looks towards -Z: the marker's forward turns onto that normal.
  EXPECT_NEAR(marker.forward().z, -1.0f, 1e-3f);
}

TEST_F(GazeFixture, HitWithoutItemMovesReticleAndRaisesHitButHoversNothing) {
  auto& wall = world.CreateObject("Wall");
  wall.transform().SetPosition(GazePoint(3.0f) + glm::vec3(0, 2.0f, 0));
  AddBox(wall, glm::vec3(1.0f, 1.0f, 0.05f));
  int hits = 0;
  caster->OnRaycasthit.Add(nullptr, "count", [&](const engine::RaycastHit&) { ++hits; });
  LookAt(wall.transform().position());
  world.Frame();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(caster->CurrentInteractible(), nullptr);
  EXPECT_FALSE(ringImage->gameObject().activeSelf());
  EXPECT_NEAR(reticle->gameObject().transform().position().z,
              wall.transform().position().z - 0.025f, 0.02f);
}

TEST_F(GazeFixture, RayLengthAndExclusionLayersLimitWhatIsHit) {
  auto& far = world.CreateObject("Far");
  far.transform().SetPosition(glm::vec3(0, 0, 0) + glm::normalize(glm::vec3(5, 1, 600)) * 600.0f);
  AddBox(far, glm::vec3(20.0f, 20.0f, 1.0f));
  auto& item = far.AddComponent<VRInteractiveItem>();
  LookAt(far.transform().position());
  world.Frame();
  EXPECT_EQ(caster->CurrentInteractible(), nullptr);
  caster->m_RayLength = 1000.0f;
  world.Frame();
  EXPECT_EQ(caster->CurrentInteractible(), &item);

  far.SetLayer(9);
  caster->m_ExclusionLayers = 1u << 9;
  world.Frame();
  EXPECT_EQ(caster->CurrentInteractible(), nullptr);
  EXPECT_FALSE(item.IsOver());
}

TEST(Popout, MovesTowardsTheViewerWhileGazedAndBackAfter) {
  engine::World world;
  world.SetFixedFrameTime(0.01f);
  auto& object = world.CreateObject("Item");
  object.transform().SetPosition({0, 0, 2});
  object.SetActive(false);
  auto& item = object.AddComponent<VRInteractiveItem>();
  auto& popout = object.AddComponent<MenuItemPopout>();
  popout.m_Item = &item;
  popout.m_Transform = &object.transform();
  object.SetActive(true);
  item.Over();
  world.Frame();
  EXPECT_NEAR(object.transform().position().z, 2.0f - 0.08f, 1e-4f);  // 8 m/s for 0.01 s
  world.RunFrames(10);
  EXPECT_NEAR(object.transform().position().z, 1.5f, 1e-5f);  // reached exactly, no overshoot
  item.Out();
  world.RunFrames(10);
  EXPECT_NEAR(object.transform().position().z, 2.0f, 1e-5f);
}

TEST(CameraUI, OverlayCanvasIsEnabledAndDrawnInFront) {
  engine::World world;
  auto& object = world.CreateObject("CameraUI");
  object.SetActive(false);
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.SetEnabled(false);
  auto& ui = object.AddComponent<VRCameraUI>();
  ui.m_Canvas = &canvas;
  const int before = engine::Canvas::forceUpdateCount();
  object.SetActive(true);
  EXPECT_TRUE(canvas.enabled());
  EXPECT_EQ(canvas.sortingOrder, 32767);
  EXPECT_EQ(engine::Canvas::forceUpdateCount(), before + 1);
}

TEST(FPSCounter, ConvergesToTheIntegerRateAndFTogglesTheText) {
  engine::World world;
  auto input = std::make_shared<engine::ManualInputSource>();
  world.SetInputSource(input);
  world.SetFixedFrameTime(1.0f / 60.0f);
  auto& object = world.CreateObject("Fps");
  auto& text = object.AddComponent<engine::UIText>();
  object.AddComponent<VRFPSCounter>();
  world.RunFrames(400);
  // The smoothed rate approaches 60 from above; its integer part settles on 60.
  EXPECT_EQ(text.text, "60 fps");
  input->TapKey(engine::Key::kF);
  world.Frame();
  EXPECT_FALSE(text.enabled());
  world.Frame();
  input->TapKey(engine::Key::kF);
  world.Frame();
  EXPECT_TRUE(text.enabled());
}

}  // namespace

// The viewer on the scene "Calibration": a real window under a virtual display, and the
// off-screen pictures the scenario writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "../calibration_test_support.h"
#include "app/scenarios/calibration_scenario.h"
#include "app/scenes/calibration_scene.h"
#include "engine/log.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "hand_shape.h"
#include "kova_sim_control.h"
#include "pixel_checks.h"
#include "scene_annotators.h"
#include "viewer/picture_recorder.h"
#include "viewer/scene_renderer.h"
#include "viewer/viewer_window.h"
#include "vr_menu/menus/menu_state_machine.h"
#include "xvfb_display.h"

namespace {

using view_test::IsBackground;

// The scene on the simulator's manual clock, run until both hands are posed by glove frames.
class ViewerOnCalibration : public ::testing::Test {
 protected:
  // A failed ASSERT in here skips the test body but not TearDown, which then resets optionals that
  // may still be empty; that does nothing.
  void SetUp() override {
    calibration_test::ResetSession();
    kovaSim_SetAutoEventRate(0);
    folder_ = calibration_test::UseFreshDataFolder("kova_view_");
    link_ = kova_app::SimulatorLink::Open();
    ASSERT_TRUE(link_.available);
    kovaSim_SetManualClock(1);
    kovaSim_SetStatusDrift(0);
    world_.emplace();
    scene_ = std::make_shared<kova_app::CalibrationScene>(
        kova_app::BuildCalibrationScene(*world_, calibration_test::SceneOptions()));
    driver_.emplace(*world_, link_);
    driver_->HoldHandsStill();
    ASSERT_TRUE(driver_->FramesUntil(
        [] { return KOVA::KOVA_Manager_Thread::Instance().IsConected(); }, 5.0f));
    // Being connected is not yet being posed: these further frames let glove data reach the bones
    // whose positions the tests read.
    driver_->Run(0.5f);
  }
  void TearDown() override {
    // The driver was built on *world_, so it goes first, and both are gone before the session and
    // its folder are ended.
    driver_.reset();
    world_.reset();
    calibration_test::EndSession(folder_);
    engine::Log::SetEchoToStderr(true);
  }

  glm::vec3 Wrist(const KOVA::HandRig& rig) const {
    return rig.bone(KOVA::Bones::Hand)->position();
  }
  glm::vec3 MenuCentre() const { return scene_->menu->transform().position(); }

  std::filesystem::path folder_;
  kova_app::SimulatorLink link_;
  std::optional<engine::World> world_;
  std::shared_ptr<kova_app::CalibrationScene> scene_;
  std::optional<kova_app::ScenarioDriver> driver_;
};

// The display comes up before the glove session starts its threads.
class ViewerWindowOnCalibration : public ViewerOnCalibration {
 protected:
  // Runs once, ahead of the suite's first SetUp. XvfbDisplay forks and calls setenv, neither of
  // which mixes well with running threads. Deleting it stops Xvfb and unsets DISPLAY.
  static void SetUpTestSuite() { display_ = new view_test::XvfbDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  static view_test::XvfbDisplay* display_;
};
view_test::XvfbDisplay* ViewerWindowOnCalibration::display_ = nullptr;

TEST_F(ViewerWindowOnCalibration, WindowShowsTheMenuAndBothHandsWhereTheyAre) {
  if (display_->name().empty())
    GTEST_SKIP() << "no display for the viewer's window: " << display_->why();
  std::string error;
  auto window = viewer::ViewerWindow::Create({{800, 500}, "viewer test", true}, &error);
  ASSERT_TRUE(window) << error;
  window->Attach(*world_);
  // Switched on before the steps, because the checks read the picture back through lastFrame().
  window->KeepFrames(true);
  const viewer::Annotators annotators = kova_app::MakeCalibrationAnnotators(scene_);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(window->Step(*world_, annotators, 1.0f / 90.0f));

  // No step follows, so the picture, the camera and the bone positions used below belong to the
  // same moment.
  const viewer::Image& shot = window->lastFrame();
  const glm::ivec2 size = window->frameBufferSize();
  ASSERT_EQ(shot.width, size.x);
  auto project = [&](glm::vec3 world) {
    return view_test::ProjectIn(window->camera, world, window->sceneArea());
  };
  const glm::ivec2 menu = project(MenuCentre());
  EXPECT_FALSE(IsBackground(shot.At(menu.x, menu.y))) << "the menu panel";
  // Each hand in its own colour at its palm.
  auto handShows = [&](const KOVA::HandRig& rig, engine::Color colour) {
    glm::vec3 centre;
    return kova_app::HandCentre(rig, centre) &&
           view_test::ShadedColourNear(shot, project(centre), colour);
  };
  EXPECT_TRUE(handShows(scene_->leftHand, kova_app::kLeftHandColor)) << "left hand";
  EXPECT_TRUE(handShows(scene_->rightHand, kova_app::kRightHandColor)) << "right hand";
  // Guards against a colour match so loose that either hand would pass for the other. The left
  // hand's check above needs the same centre, so with that one passing, false here is about
  // colour.
  EXPECT_FALSE(handShows(scene_->leftHand, kova_app::kRightHandColor));
  // Between the hands, below the menu, lies the floor.
  const glm::ivec2 floor = project((Wrist(scene_->leftHand) + Wrist(scene_->rightHand)) * 0.5f +
                                   glm::vec3(0, -0.25f, 0));
  EXPECT_TRUE(IsBackground(shot.At(floor.x, floor.y)));
}

TEST_F(ViewerOnCalibration, PicturesRepeatForTheSameSceneAndChangeWhenAHandMoves) {
  std::string error;
  auto recorder = viewer::PictureRecorder::Create(
      (folder_ / "pictures").string(), kova_app::MakeCalibrationAnnotators(scene_), &error);
  if (!recorder) GTEST_SKIP() << "no off-screen rendering here: " << error;
  const viewer::Image first = recorder->Render(*world_);
  // No frame runs between the two renders, so a difference could only come from the rendering
  // itself.
  EXPECT_EQ(first, recorder->Render(*world_));

  engine::Pose moved;
  moved.position = Wrist(scene_->leftHand) + glm::vec3(0.0f, 0.15f, 0.0f);
  world_->poseProvider().SetPose(engine::TrackedDevice::kLeftController, moved);
  // The pose is set on the controller, not on the hand; these frames carry it over to the rig
  // before the next picture.
  driver_->Run(0.3f);
  EXPECT_NE(first, recorder->Render(*world_));

  const std::string file = recorder->Capture(*world_, "left hand raised", &error);
  // The number is 01 although Render has run three times, so only Capture counts; spaces in the
  // label become underscores.
  EXPECT_EQ(std::filesystem::path(file).filename(), "01_left_hand_raised.png") << error;
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace

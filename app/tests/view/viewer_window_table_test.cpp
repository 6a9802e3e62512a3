// The viewer on the scene "TableScene_1": a real window under a virtual display shows the
// items and the hands' contact colliders where they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "../calibration_test_support.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenes/table_scene.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "hand_shape.h"
#include "kova_sim_control.h"
#include "pixel_checks.h"
#include "table_annotators.h"
#include "view_command.h"
#include "viewer/scene_renderer.h"
#include "viewer/viewer_window.h"
#include "xvfb_display.h"

namespace {

using view_test::IsBackground;

using kova_app::TableItemId;

class ViewerWindowOnTable : public ::testing::Test {
 protected:
  // The display comes up before the glove session starts its threads.
  static void SetUpTestSuite() { display_ = new view_test::XvfbDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    calibration_test::ResetSession();
    kovaSim_SetAutoEventRate(0);
    folder_ = calibration_test::UseFreshDataFolder("kova_view_table_");
    link_ = kova_app::SimulatorLink::Open();
    ASSERT_TRUE(link_.available);
    kovaSim_SetManualClock(1);
    kovaSim_SetStatusDrift(0);
    world_.emplace();
    kova_app::TableSceneOptions options;
    options.writeLog = false;
    scene_ = std::make_shared<kova_app::TableScene>(kova_app::BuildTableScene(*world_, options));
    driver_.emplace(*world_, link_);
    ASSERT_TRUE(driver_->FramesUntil(
        [] { return KOVA::KOVA_Manager_Thread::Instance().IsConected(); }, 5.0f));
    driver_->Run(0.5f);  // the items settle on the table
  }
  void TearDown() override {
    driver_.reset();
    world_.reset();
    calibration_test::EndSession(folder_);
    engine::Log::SetEchoToStderr(true);
  }

  // A corner of the box collider on `object` grown by `scale`, in world space.
  static glm::vec3 BoxCorner(const engine::GameObject& object, float scale = 1.0f) {
    const auto* box = object.GetComponent<engine::BoxCollider>();
    EXPECT_NE(box, nullptr);
    if (box == nullptr) return object.transform().position();
    return object.transform().TransformPoint(box->center() + 0.5f * scale * box->size());
  }

  static view_test::XvfbDisplay* display_;
  std::filesystem::path folder_;
  kova_app::SimulatorLink link_;
  std::optional<engine::World> world_;
  std::shared_ptr<kova_app::TableScene> scene_;
  std::optional<kova_app::ScenarioDriver> driver_;
};
view_test::XvfbDisplay* ViewerWindowOnTable::display_ = nullptr;

TEST_F(ViewerWindowOnTable, WindowShowsTheItemsAndTheHandCollidersWhereTheyAre) {
  if (display_->name().empty())
    GTEST_SKIP() << "no display for the viewer's window: " << display_->why();
  std::string error;
  auto window = viewer::ViewerWindow::Create({{800, 500}, "viewer test", false}, &error);
  ASSERT_TRUE(window) << error;
  window->Attach(*world_);
  window->KeepFrames(true);
  kova_app::FrameScene(kova_app::kTableSceneName, window->camera);
  const viewer::Annotators annotators =
      kova_app::MakeTableAnnotators(scene_, std::make_shared<kova_app::EventTrace>());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(window->Step(*world_, annotators, 1.0f / 90.0f));

  const viewer::Image& shot = window->lastFrame();
  const glm::ivec2 size = window->frameBufferSize();
  ASSERT_EQ(shot.width, size.x);
  auto project = [&](glm::vec3 world) { return view_test::Project(window->camera, world, size); };
  auto colourNear = [&](glm::vec3 world, engine::Color colour) {
    return view_test::ColourNear(shot, project(world), colour);
  };
  for (TableItemId id : {kova_app::kCube6, kova_app::kBall}) {
    const glm::ivec2 at = project(scene_->ItemObject(id)->transform().position());
    EXPECT_FALSE(IsBackground(shot.At(at.x, at.y))) << "item " << id;
  }
  // The cube outlined in its state's colour; each rendered hand solid in its gesture's colour
  // at its palm, above the table where the hands hold still.
  const engine::Color resting =
      kova_app::ObjectStateColor(Kova_Interaction_Core::E_Object_State::EStatic);
  EXPECT_TRUE(colourNear(BoxCorner(*scene_->ItemObject(kova_app::kCube6), 1.03f), resting));
  for (const auto& [rig, hand] :
       {std::pair{&scene_->leftVisibleRig, scene_->leftVisible.get()},
        std::pair{&scene_->rightVisibleRig, scene_->rightVisible.get()}}) {
    glm::vec3 centre;
    ASSERT_TRUE(kova_app::HandCentre(rig->model, centre));
    EXPECT_TRUE(view_test::ShadedColourNear(shot, project(centre), kova_app::HandColour(*hand)));
  }
  // Off the table, far behind it, the background.
  const glm::ivec2 corner(size.x / 20, size.y / 20);
  EXPECT_TRUE(IsBackground(shot.At(corner.x, corner.y)));

  // Drawing alone (a scenario stepping the World) leaves the World as it is.
  const viewer::Image stepped = shot;
  const double time = world_->time().sinceStart();
  ASSERT_TRUE(window->Draw(*world_, annotators));
  EXPECT_EQ(world_->time().sinceStart(), time);
  // The window's own frame buffer (GLX under Xvfb) shades the hands a level apart now and
  // then at a
  // hand's edge; the off-screen pictures repeat exactly.
  EXPECT_LE(view_test::PixelsApart(window->lastFrame(), stepped, 2), 16);
}

TEST_F(ViewerWindowOnTable, PanelsDockAtTheSidesAndLeaveTheSceneClearAt1280x800) {
  if (display_->name().empty())
    GTEST_SKIP() << "no display for the viewer's window: " << display_->why();
  std::string error;
  auto window = viewer::ViewerWindow::Create({{1280, 800}, "viewer test", true}, &error);
  ASSERT_TRUE(window) << error;
  window->Attach(*world_);
  window->KeepFrames(true);
  kova_app::FrameScene(kova_app::kTableSceneName, window->camera);
  // Every panel the table shows, open, and one more of long lines.
  viewer::Annotators annotators =
      kova_app::MakeTableAnnotators(scene_, std::make_shared<kova_app::EventTrace>());
  annotators.panels.push_back({"Long lines", [](const engine::World&) {
                                 return std::vector<std::string>(
                                     12, std::string(90, 'W') + " the end of a long line");
                               }});
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(window->Step(*world_, annotators, 1.0f / 90.0f));

  const viewer::Image& scene = window->lastFrame();
  const viewer::Image& whole = window->lastWindow();
  const glm::ivec4 area = window->sceneArea();
  ASSERT_EQ(whole.width, 1280);
  ASSERT_EQ(whole.height, 800);
  // The scene keeps more than half the width, between the columns, and no panel draws on it.
  EXPECT_GT(area.z, whole.width / 2);
  EXPECT_EQ(area.x + area.z / 2, whole.width / 2);
  int onScene = 0, left = 0, right = 0;
  for (int y = 0; y < whole.height; ++y) {
    for (int x = 0; x < whole.width; ++x) {
      if (whole.At(x, y) == scene.At(x, y)) continue;
      if (x < area.x) {
        ++left;
      } else if (x >= area.x + area.z) {
        ++right;
      } else {
        ++onScene;
      }
    }
  }
  EXPECT_EQ(onScene, 0) << "panels drawn over the scene";
  EXPECT_GT(left, 1000) << "the left column shows its panels";
  EXPECT_GT(right, 1000) << "the right column shows its panels";
  // The table's centre lies in the middle of the scene's area.
  const glm::ivec2 centre = view_test::ProjectIn(window->camera, kova_app::kTableCentre, area);
  EXPECT_NEAR(centre.x, whole.width / 2, area.z / 6);
}

}  // namespace

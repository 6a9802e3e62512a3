// The calibration's pictures as the scripted run takes them: the whole menu and the hands in
// frame, each pose's bar filled half way, and the hands in the pose being calibrated.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../calibration_test_support.h"
#include "app/scenarios/calibration_scenario.h"
#include "app/scenes/calibration_scene.h"
#include "engine/game_object.h"
#include "hand_shape.h"
#include "pixel_checks.h"
#include "scene_annotators.h"
#include "viewer/picture_recorder.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

constexpr glm::ivec2 kSize{1280, 720};
constexpr int kCaptionTop = 620;  // the caption's band along the bottom

// One pose half calibrated: the picture, its camera and where things were.
struct HalfWay {
  viewer::Image image;
  viewer::OrbitCamera camera;
  glm::vec3 barCentre{}, barOutsideFill{};  // the bar: its centre, its track past the fill
  std::array<glm::vec3, 2> hands{};         // palm centres
  std::vector<glm::vec3> menuCorners;       // the menu frame's and the status panel's
};

class CalibrationPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    folder_ = calibration_test::UseFreshDataFolder("kova_calpics_");
  }
  void TearDown() override { calibration_test::EndSession(folder_); }

  // Runs the scripted calibration and renders each pose when its bar first reaches half way.
  void Run() {
    auto scene = std::make_shared<kova_app::CalibrationScene>();
    std::string error;
    auto recorder = viewer::PictureRecorder::Create(
        (folder_ / "pictures").string(), kova_app::MakeCalibrationAnnotators(scene), &error, kSize);
    if (!recorder) GTEST_SKIP() << "no off-screen rendering here: " << error;
    kova_app::ScenarioOptions options;
    options.calibrationSeconds = 1.0;
    options.onFrame = [&](const engine::World& world, const kova_app::CalibrationScene& now) {
      *scene = now;
      const kova_app::SceneView view = kova_app::SceneView::Read(now);
      static constexpr const char* kBars[3] = {"VPoseProgress", "BPoseProgress", "PPoseProgress"};
      for (size_t i = 0; i < 3; ++i) {
        if (view.progress[i] < 50 || shots_[i]) continue;
        HalfWay& shot = shots_[i].emplace();
        shot.camera = recorder->camera = kova_app::FrameMenu(now);
        shot.image = recorder->Render(world);
        const engine::Transform& bar = now.Object(kBars[i])->transform();
        shot.barCentre = bar.position();
        // Half way the fill spans the middle half of the track: 0.45 of the track's length
        // from its centre is bare.
        shot.barOutsideFill = glm::vec3(bar.localToWorldMatrix() * glm::vec4(0.9f, 0, 0, 1));
        kova_app::HandCentre(now.leftHand, shot.hands[0]);
        kova_app::HandCentre(now.rightHand, shot.hands[1]);
        for (const char* part : {"MenuFrame", "StatusBackground"}) {
          const glm::mat4& m = now.menu->transform().Find(part)->localToWorldMatrix();
          for (const glm::vec2 c : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f),
                                    glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, -0.5f)})
            shot.menuCorners.push_back(glm::vec3(m * glm::vec4(c, 0, 1)));
        }
      }
    };
    std::ostringstream out, err;
    ASSERT_EQ(kova_app::RunCalibrationScenario(options, out, err), 0) << out.str() << err.str();
    for (const auto& shot : shots_) ASSERT_TRUE(shot) << out.str();
  }

  std::filesystem::path folder_;
  std::array<std::optional<HalfWay>, 3> shots_;
};

bool InPicture(glm::ivec2 p) {
  return p.x >= 0 && p.x < kSize.x && p.y >= 0 && p.y < kCaptionTop;
}

// Pixels that differ between two pictures within `radius` of `at`.
int ApartNear(const viewer::Image& a, const viewer::Image& b, glm::ivec2 at, int radius) {
  int apart = 0;
  for (int y = at.y - radius; y <= at.y + radius; ++y) {
    for (int x = at.x - radius; x <= at.x + radius; ++x) {
      const glm::ivec3 d = glm::abs(a.At(x, y) - b.At(x, y));
      if (d.x > 8 || d.y > 8 || d.z > 8) ++apart;
    }
  }
  return apart;
}

TEST_F(CalibrationPictures, EachPoseHalfWayShowsTheWholeMenuItsBarHalfFilledAndTheHandsInIt) {
  Run();
  if (HasFatalFailure() || IsSkipped()) return;
  const char* poses[3] = {"V-pose", "B-pose", "P-pose"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(poses[i]);
    const HalfWay& shot = *shots_[i];
    auto at = [&](glm::vec3 p) { return view_test::Project(shot.camera, p, kSize); };
    for (const glm::vec3& corner : shot.menuCorners) EXPECT_TRUE(InPicture(at(corner)));
    for (const glm::vec3& hand : shot.hands) EXPECT_TRUE(InPicture(at(hand)));
    EXPECT_TRUE(
        view_test::ShadedColourNear(shot.image, at(shot.barCentre), kova_app::kProgressColor))
        << "the done half of the bar is filled";
    EXPECT_FALSE(
        view_test::ShadedColourNear(shot.image, at(shot.barOutsideFill), kova_app::kProgressColor))
        << "the rest of the bar is not";
  }
  // The hands change from pose to pose (the camera is the same for all three).
  for (size_t i = 0; i < 3; ++i) {
    const HalfWay& a = *shots_[i];
    const HalfWay& b = *shots_[(i + 1) % 3];
    for (const glm::vec3& hand : a.hands) {
      const glm::ivec2 p = view_test::Project(a.camera, hand, kSize);
      EXPECT_GT(ApartNear(a.image, b.image, p, 40), 150)
          << poses[i] << " against " << poses[(i + 1) % 3];
    }
  }
}

}  // namespace

namespace {

// What a person reads on the calibration scene's panels, rather than the objects' names.
TEST(CalibrationPanelText, PanelsReadTheirWordsAndTheCountdownItsDigitLarge) {
  engine::World world;
  struct Case {
    const char* object;
    const char* image;
    const char* reads;
    bool large;
  };
  const Case cases[] = {
      {"CalibrationCountDown", "CountDown3", "3", true},
      {"CalibrationCountDown", "CountDown1", "1", true},
      {"VPoseImage", "VPoseImage", "V-pose", false},
      {"FingerOpenOn", "FingerOpenOn", "Finger open on", false},
      {"PPoseImage", "PPoseImage", "P-pose", false},
      {"VPoseStartButton", "VPoseStartButton", "Start", false},
      {"BPoseHomeButton", "HomeButtonDisabled", "Home", false},
      {"FinishSaveAgainButton", "FinishSaveAgainButton", "Save again", false},
      {"VPoseProgress", "ProgressBar", "", false},  // its fill says it
      {"MenuFrame", "MenuFrame", "", false},
      {"ReconnectButton", "ReconnectButton", "Reconnect", false},  // only its name names it
  };
  for (const Case& c : cases) {
    engine::GameObject& object = world.CreateObject(c.object);
    const viewer::PanelText text = kova_app::CalibrationPanelText(object, c.image);
    EXPECT_EQ(text.text, c.reads) << c.image;
    EXPECT_EQ(text.large, c.large) << c.image;
  }
}

}  // namespace

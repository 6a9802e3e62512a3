// The renderer drawn off-screen: what engine state shows where, and that pictures follow the
// scene and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_collider.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_text.h"
#include "engine/world.h"
#include "viewer/offscreen_context.h"
#include "viewer/picture_recorder.h"
#include "viewer/scene_renderer.h"

namespace {

// Shared by the context, the renderer and the projection, so a projected point and the pixel read
// for it agree.
constexpr glm::ivec2 kSize{320, 200};

// A channel-wise picture of the background colour.
glm::ivec3 Background() {
  return glm::ivec3(glm::round(glm::vec3(viewer::kBackground) * 255.0f));
}

// Two levels of difference per channel are allowed for rounding in the drawing.
bool IsBackground(glm::ivec3 pixel) {
  const glm::ivec3 d = glm::abs(pixel - Background());
  return d.x <= 2 && d.y <= 2 && d.z <= 2;
}

// Gives each test an empty World, a fixed camera and an off-screen context. The tests change the
// World directly and never run an engine frame, so a picture shows the state just as it was set.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    context_ = viewer::OffscreenContext::Create(kSize, &error);
    // A skip in SetUp also skips the test's body, so the tests can use context_ without checking
    // it.
    if (!context_) GTEST_SKIP() << "no off-screen OpenGL context here: " << error;
    camera_.target = {0, 1, 0};
    camera_.yawDegrees = 180;
    camera_.pitchDegrees = 0;
    camera_.distance = 2;
  }

  // Uses a new renderer for each picture, made once the context is current, so no renderer state
  // passes from one picture to the next.
  viewer::Image Render(const viewer::Annotators& annotators = {}) {
    context_->MakeCurrent();
    viewer::SceneRenderer().Draw(world_, camera_, kSize, annotators);
    return context_->Read();
  }

  // Reads the pixel at which a scene point lands, dropping the fraction. The point must lie inside
  // the camera's view, as nothing is clamped here.
  glm::ivec3 PixelAt(const viewer::Image& image, glm::vec3 world) {
    const glm::vec2 p = camera_.Project(world, kSize);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  engine::World world_;
  viewer::OrbitCamera camera_;
  std::unique_ptr<viewer::OffscreenContext> context_;
};

TEST_F(SceneRendererTest, CubeShowsInItsMaterialColourWhereItIsProjected) {
  engine::GameObject& cube = world_.CreateObject("Cube");
  cube.transform().SetPosition({0.4f, 1.1f, 0.3f});
  cube.transform().SetLocalScale(glm::vec3(0.2f));
  auto& renderer = cube.AddComponent<engine::Renderer>();
  renderer.mesh = "Cube";
  renderer.material.color = engine::colors::kRed;
  cube.AddComponent<engine::BoxCollider>();

  const viewer::Image image = Render();
  const glm::ivec3 at = PixelAt(image, {0.4f, 1.1f, 0.3f});
  // The bounds ask for a clear red rather than an exact value, which leaves room for shading.
  EXPECT_GT(at.r, 100);
  EXPECT_LT(at.g, 40);
  EXPECT_LT(at.b, 40);
  // The mirror image of its place stays empty: the scene's +X is the view's right.
  EXPECT_TRUE(IsBackground(PixelAt(image, {-0.4f, 1.1f, 0.3f})));
  EXPECT_GT(camera_.Project({0.4f, 1.1f, 0.3f}, kSize).x, kSize.x / 2.0f);

  // The same pixel going back to the background shows that its colour came from the cube.
  cube.SetActive(false);
  EXPECT_TRUE(IsBackground(PixelAt(Render(), {0.4f, 1.1f, 0.3f})));
}

TEST_F(SceneRendererTest, AnnotatorBonesShowAtTheJointsAndFollowThem) {
  engine::GameObject& wrist = world_.CreateObject("Wrist");
  wrist.transform().SetPosition({-0.3f, 1.0f, 0.0f});
  engine::GameObject& knuckle = world_.CreateObject("Knuckle", &wrist.transform());
  knuckle.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
  engine::GameObject& tip = world_.CreateObject("Tip", &knuckle.transform());
  tip.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
  viewer::Annotators annotators;
  // The hook holds a reference to the wrist and reads it at each drawing, so the later move shows
  // without building new annotators.
  annotators.scene.push_back([&wrist](const engine::World&, viewer::DrawList& list) {
    list.AddBones(wrist.transform(), engine::colors::kYellow);
  });

  const viewer::Image before = Render(annotators);
  // Local offsets add up along the chain: the wrist is at height 1.0, the knuckle at 1.15 and the
  // tip at 1.3. The last sample, 1.25, lies on the bone between knuckle and tip.
  for (glm::vec3 joint : {glm::vec3(-0.3f, 1.0f, 0.0f), glm::vec3(-0.3f, 1.15f, 0.0f),
                          glm::vec3(-0.3f, 1.25f, 0.0f)}) {
    const glm::ivec3 at = PixelAt(before, joint);
    EXPECT_GT(at.r, 200) << joint.y;
    EXPECT_GT(at.g, 200) << joint.y;
  }
  EXPECT_EQ(before, Render(annotators)) << "the same scene must give the same picture";

  wrist.transform().SetPosition({0.3f, 1.0f, 0.0f});
  const viewer::Image after = Render(annotators);
  EXPECT_NE(before, after);
  // Height 1.1 is between wrist and knuckle, so this checks that the bone has left its old place
  // and stands at the new one.
  EXPECT_TRUE(IsBackground(PixelAt(after, {-0.3f, 1.1f, 0.0f})));
  EXPECT_FALSE(IsBackground(PixelAt(after, {0.3f, 1.1f, 0.0f})));
}

TEST_F(SceneRendererTest, SpritePanelAndDebugLineAreDrawn) {
  engine::GameObject& panel = world_.CreateObject("Panel");
  panel.transform().SetPosition({0.0f, 1.3f, 0.5f});
  panel.transform().SetLocalScale({0.6f, 0.3f, 1.0f});
  auto& sprite = panel.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Sprite{"MainPanel"};
  sprite.color = engine::colors::kBlue;
  world_.debug().DrawLine({-0.5f, 0.7f, 0.0f}, {0.5f, 0.7f, 0.0f}, engine::colors::kGreen, 10.0f);

  const viewer::Image image = Render();
  const glm::ivec3 onPanel = PixelAt(image, {0.2f, 1.38f, 0.5f});  // beside the label
  // Compared with the background instead of pure blue, so a panel that is shaded or lets some
  // background through also passes.
  EXPECT_GT(onPanel.b, Background().b + 40);
  EXPECT_LE(onPanel.r, Background().r);
  const glm::ivec3 onLine = PixelAt(image, {0.25f, 0.7f, 0.0f});
  EXPECT_GT(onLine.g, 200);
  EXPECT_LT(onLine.r, 40);
}

TEST_F(SceneRendererTest, APanelsNameReadsAtLeastFourteenPixelsHighWhereItFitsAndNotOtherwise) {
  struct Case {
    float width;  // of the panel, m
    bool shown;
  };
  // Only the width differs between the cases; the height of 0.3 would do for the name in both.
  for (const Case c : {Case{0.6f, true}, Case{0.05f, false}}) {
    engine::GameObject& panel = world_.CreateObject("Panel");
    panel.transform().SetPosition({0.0f, 1.0f, 0.0f});
    panel.transform().SetLocalScale({c.width, 0.3f, 1.0f});
    auto& sprite = panel.AddComponent<engine::SpriteRenderer>();
    sprite.color = engine::colors::kBlue;  // a dark panel: the name in white
    sprite.sprite = engine::Sprite{"HELLO"};
    const viewer::Image named = Render();
    // A blank name keeps the panel itself in both pictures, so the pixels that differ belong to
    // the name.
    sprite.sprite = engine::Sprite{" "};
    const viewer::Image unnamed = Render();
    // The rows where the two differ: the name's.
    int top = named.height, bottom = -1;
    for (int y = 0; y < named.height; ++y) {
      for (int x = 0; x < named.width; ++x) {
        if (named.At(x, y) != unnamed.At(x, y))
          top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (c.shown) {
      EXPECT_GE(bottom - top + 1, 14) << "the name is " << bottom - top + 1 << " px high";
    } else {
      // `bottom` keeps its starting value of -1 only if the two pictures are equal in every pixel.
      EXPECT_EQ(bottom, -1) << "a name that does not fit its panel is left out";
    }
    // The object stays in the World, so it is switched off to keep it out of the next case's
    // pictures.
    panel.SetActive(false);
  }
}

// A scene's text keeps its world size near the camera and never reads smaller than 14 pixels.
TEST_F(SceneRendererTest, ASceneTextReadsAtLeastFourteenPixelsHighNearOrFar) {
  struct Case {
    float distance;  // from the camera along its view, m
    int fontSize;
    int least, most;  // rows the capitals cover, px
  };
  // Near and large, the text must stand above the minimum, at 19 rows or more. Small or far text
  // is held to the minimum, with two rows of room: 14 to 16.
  for (const Case c : {Case{1.0f, 60, 19, 200}, Case{1.0f, 4, 14, 16}, Case{12.0f, 10, 14, 16}}) {
    SCOPED_TRACE(testing::Message() << c.distance << " m, size " << c.fontSize);
    engine::GameObject& o = world_.CreateObject("Text");
    // The camera looks level along +Z from height 1, so adding to the eye's z sets the viewing
    // distance and keeps the text at mid-height in the picture.
    o.transform().SetPosition({0.0f, 1.0f, camera_.eye().z + c.distance});
    o.transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    auto& text = o.AddComponent<engine::UIText>();
    text.fontSize = c.fontSize;
    text.color = engine::colors::kWhite;
    // The letter H has no part below the baseline and fills the height of a capital, so the rows
    // it covers measure that height.
    text.text = "HH";
    const viewer::Image shown = Render();
    text.text = "";
    const viewer::Image empty = Render();
    int top = shown.height, bottom = -1;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (shown.At(x, y) != empty.At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    // Text that is not drawn at all fails here too: `top` stays 200 and `bottom` -1, which gives
    // -200 rows.
    EXPECT_GE(bottom - top + 1, c.least);
    EXPECT_LE(bottom - top + 1, c.most);
    o.SetActive(false);
  }
}

// The rows a panel's label covers: where the picture differs from one without it (none: -1).
int LabelRows(const viewer::Image& with, const viewer::Image& without) {
  // Both start outside the picture, so the first differing pixel sets them. The two pictures must
  // be of the same size.
  int top = with.height, bottom = -1;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (with.At(x, y) != without.At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // Both end rows count: a label from row 90 to row 103 is 14 rows high.
  return bottom < 0 ? -1 : bottom - top + 1;
}

TEST_F(SceneRendererTest, APanelReadsWhatTheProgramSaysItShowsLargeWhenAsked) {
  engine::GameObject& panel = world_.CreateObject("Countdown");
  panel.transform().SetPosition({0.0f, 1.0f, 0.0f});
  panel.transform().SetLocalScale({0.6f, 0.3f, 1.0f});
  auto& sprite = panel.AddComponent<engine::SpriteRenderer>();
  sprite.color = engine::colors::kBlue;
  sprite.sprite = engine::Sprite{"CountDown3"};
  auto reads = [](std::string text, bool large) {
    viewer::Annotators annotators;
    // The text and size are captured by value, because the hook is called after `reads` has
    // returned.
    annotators.panelTexts = [text, large](const engine::GameObject& object,
                                          const std::string& image) -> viewer::PanelText {
      // A call with another object or image name puts a different text on the panel, so wrong
      // arguments show up in the comparisons below.
      if (object.name() != "Countdown" || image != "CountDown3") return {"wrong panel"};
      return {text, large};
    };
    return annotators;
  };
  // An empty text from the hook leaves the panel without a label, which makes this the picture the
  // others are measured against.
  const viewer::Image bare = Render(reads("", false));
  EXPECT_EQ(LabelRows(Render(), bare), LabelRows(Render(reads("CountDown3", false)), bare))
      << "without a hook the image's name stands on the panel";
  const int small = LabelRows(Render(reads("3", false)), bare);
  const int large = LabelRows(Render(reads("3", true)), bare);
  EXPECT_GE(small, 14);
  // Large must be about a quarter higher than small, in whole pixels: 14 rows ask for at least 14
  // * 5 / 4 = 17.
  EXPECT_GE(large, small * 5 / 4) << small << " px, large " << large << " px";
  // The sprite's name is the same in both, so a difference can only come from the hook's text.
  EXPECT_NE(Render(reads("3", false)), Render(reads("2", false)));
}

TEST(PictureRecorder, FolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  const std::string file = ::testing::TempDir() + "kova_viewer_not_a_folder";
  // A plain file stands where the parent folder would have to be, so the folder cannot be made.
  // The temporary stream closes at the end of this statement, before Create runs.
  std::ofstream(file) << "a file";
  std::string error;
  EXPECT_EQ(viewer::PictureRecorder::Create(file + "/pictures", {}, &error), nullptr);
  EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
  std::filesystem::remove(file);
}

TEST(StepFileName, KeepsLettersAndDigitsInLowerCase) {
  // Each run of other characters becomes a single underscore, with none at either end, so path
  // separators and dots do not survive. A name with nothing left to keep falls back to "step".
  const std::pair<const char*, const char*> cases[] = {
      {"V-pose done", "v_pose_done"},
      {"  gloves connected!", "gloves_connected"},
      {"Finish panel (saved)", "finish_panel_saved"},
      {"../../etc/passwd", "etc_passwd"},
      {"", "step"},
  };
  for (const auto& [step, name] : cases) EXPECT_EQ(viewer::StepFileName(step), name) << step;
}

}  // namespace

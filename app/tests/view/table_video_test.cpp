// The table run seen off screen: each moment's picture frames the hand at the item, and the run's
// videos play as H.264 at 30 frames a second of scene time, the same frames on every run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../calibration_test_support.h"
#include "app/scenarios/table_scenario.h"
#include "hand_shape.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "pixel_checks.h"
#include "scenario_video.h"
#include "table_annotators.h"
#include "table_moments.h"
#include "table_pictures.h"
#include "viewer/picture_recorder.h"
#ifdef KOVA_HAVE_VIDEO
#include "video/mp4_reader.h"
#endif

namespace {

namespace fs = std::filesystem;

// Plays single interactions of the table run and checks what they look like, as pictures and as
// video files. Run hands a TableWatch's callbacks to the scenario, and the tests hook into them to
// render a picture at each moment or to time the step. One test stands apart from the fixture: it
// drives ScenarioVideo directly and takes the output folder away before Finish. Session state
// outlives a scenario, so Run resets it at its end, as SetUp does at the start. Where off-screen
// rendering or video cannot be had, the tests skip.
class TableSeen : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    folder_ = calibration_test::UseFreshDataFolder("table_seen_");
  }
  void TearDown() override {
    Kova_Interaction_Core::Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Core::Kova_Interaction_Object_Manager::ResetForTests();
    calibration_test::EndSession(folder_);
  }
  // One interaction of the table run, `watch` told as it plays.
  void Run(const std::string& only, const kova_app::TableWatch& watch) {
    kova_app::TableScenarioOptions options;
    options.only = only;
    options.traceFile = (folder_ / "trace.jsonl").string();
    options.onStepStart = watch.onStepStart;
    options.onFrame = watch.onFrame;
    options.onStep = watch.onStep;
    std::ostringstream out, err;
    ASSERT_EQ(kova_app::RunTableScenario(options, out, err), 0) << out.str() << err.str();
    std::string error;
    // The watch may come without onEnd, as the one for the pinch does. The ASSERTs in here leave
    // only Run, so a caller goes on with its own checks after a failure.
    if (watch.onEnd) {
      ASSERT_TRUE(watch.onEnd(&error)) << error;
    }
    calibration_test::ResetSession();
  }
  fs::path folder_;
};

TEST_F(TableSeen, AtEachMomentOfAPinchTheHandShowsBesideTheItem) {
  std::string error;
  // The annotators need a scene before the run has built one, so they get this empty one and the
  // callbacks copy the run's scene into it.
  auto scene = std::make_shared<kova_app::TableScene>();
  auto recorder = viewer::PictureRecorder::Create(
      (folder_ / "pictures").string(),
      kova_app::MakeTableAnnotators(scene, std::make_shared<kova_app::EventTrace>()), &error,
      {640, 360});
  if (!recorder) GTEST_SKIP() << "no off-screen rendering here: " << error;
  kova_app::TableMoments moments;
  auto trace = std::make_shared<kova_app::EventTrace>();
  std::vector<std::string> seen;
  kova_app::TableWatch watch;
  watch.onStepStart = [&](const std::string& step, const engine::World& world,
                          const kova_app::TableScene& s) {
    *scene = s;
    trace->Follow(world);
    moments.Start(step);
  };
  watch.onFrame = [&](const engine::World& world, const kova_app::TableScene& s) {
    *scene = s;
    // The trace takes in this frame's events first, so that the moment is judged with them
    // included.
    trace->Follow(world);
    const std::optional<std::string> moment = moments.Frame(world, s, trace->events());
    if (!moment) return;
    seen.push_back(*moment);
    // The same camera renders the picture and projects the hand and the item below, so the pixel
    // positions belong to this shot.
    recorder->camera = moments.Framing(s);
    const viewer::Image shot = recorder->Render(world);
    glm::vec3 hand;
    ASSERT_TRUE(kova_app::HandCentre(s.leftVisibleRig.model, hand));
    const glm::ivec2 handAt = view_test::Project(recorder->camera, hand, recorder->size());
    const glm::ivec2 itemAt = view_test::Project(
        recorder->camera, s.ItemObject(kova_app::kCube5)->transform().position(), recorder->size());
    EXPECT_TRUE(view_test::ShadedColourNear(shot, handAt, kova_app::HandColour(*s.leftVisible)))
        << *moment;
    EXPECT_FALSE(view_test::IsBackground(shot.At(itemAt.x, itemAt.y))) << *moment;
    // Framed on the two: both well inside the picture, the hand a short way from the item.
    for (const glm::ivec2 at : {handAt, itemAt}) {
      EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < recorder->size().x && at.y < recorder->size().y)
          << *moment;
    }
    // For the 360 pixel high picture the limit is 216 pixels.
    EXPECT_LT(glm::length(glm::vec2(handAt - itemAt)), recorder->size().y * 0.6f) << *moment;
  };
  Run("pinch, carry and put down", watch);
  // Each moment has to be reported once and in this order; a repeated one would lengthen the list.
  EXPECT_EQ(seen, (std::vector<std::string>{"reaching", "grasp", "carrying", "release"}));
}

#ifdef KOVA_HAVE_VIDEO

// What ffprobe says of the file's video stream and duration, one "key=value" a line.
std::string Probe(const fs::path& file) {
  // Quotes keep a folder name with spaces in one piece, and 2>&1 puts ffprobe's own errors into
  // the text the checks print when they fail.
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,r_frame_rate,nb_frames:format=duration -of "
      "default=noprint_wrappers=1 '" +
      file.string() + "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // fread does not end the chunk with a zero, so just the n bytes read are appended; n is 0 at
    // the end of the output.
    std::array<char, 512> chunk{};
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), n);
    pclose(pipe);
  }
  return out;
}

TEST_F(TableSeen, TheVideosPlayAtSceneTimeAndRepeatFrameForFrame) {
  std::vector<video::DecodedVideo> runs;
  double sceneSeconds = 0;
  for (int run = 0; run < 2; ++run) {
    kova_app::TablePictureRequest request;
    request.videoFolder = (folder_ / ("video" + std::to_string(run))).string();
    std::string error;
    std::optional<kova_app::TableWatch> watch = kova_app::MakeTablePictures(request, &error);
    if (!watch) GTEST_SKIP() << "no video here: " << error;
    double startedAt = 0;
    // The callback is wrapped, not replaced: the one from MakeTablePictures still has to run. The
    // wrappers capture this loop's locals by reference, which live until Run has returned.
    auto start = watch->onStepStart;
    watch->onStepStart = [&](const std::string& step, const engine::World& world,
                             const kova_app::TableScene& scene) {
      startedAt = world.time().sinceStart();
      start(step, world, scene);
    };
    auto end = watch->onStep;
    watch->onStep = [&](const std::string& step, const engine::World& world,
                        const kova_app::TableScene& scene) {
      sceneSeconds = world.time().sinceStart() - startedAt;
      end(step, world, scene);
    };
    Run("clap", *watch);
    const fs::path file = fs::path(request.videoFolder) / "01_clap.mp4";
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(fs::path(request.videoFolder) / "run.mp4"));
    runs.emplace_back();
    ASSERT_TRUE(video::ReadMp4(file.string(), runs.back(), &error)) << error;

    const std::string probe = Probe(file);
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=1280\nheight=720"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=30/1"), std::string::npos) << probe;
    const size_t at = probe.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe;
    // A frame for every 1/30 s of the interaction's scene time.
    EXPECT_NEAR(std::stod(probe.substr(at + 9)), sceneSeconds, 1.5 / 30) << probe;
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GT(runs[0].frames.size(), 60u);
  EXPECT_EQ(runs[0].frames.size(), runs[1].frames.size());
  // Compared inside EXPECT_TRUE so that a failure does not print the frames.
  EXPECT_TRUE(runs[0].frames == runs[1].frames) << "two runs must give the same frames";
  // The video moves: the clap's first and last frames differ.
  EXPECT_NE(runs[0].frames.front(), runs[0].frames.back());
}

TEST(ScenarioVideo, AVideoThatCannotBeCompletedIsReportedAndLeavesNoFile) {
  const fs::path folder = fs::path(::testing::TempDir()) / "kova_video_gone";
  fs::remove_all(folder);
  std::string error;
  auto video = kova_app::ScenarioVideo::Create(folder.string(), &error);
  ASSERT_TRUE(video) << error;
  auto recorder =
      viewer::PictureRecorder::Create((folder / "pictures").string(), {}, &error, {1280, 720});
  if (!recorder) GTEST_SKIP() << "no off-screen rendering here: " << error;
  engine::World world;
  // The file's name is made from the part's number and name: the first part, "only part", gives
  // 01_only_part.mp4.
  video->StartPart("only part");
  for (int i = 0; i < 10; ++i) {
    world.Frame(1.0f / 30.0f);
    video->Frame(world, *recorder);
  }
  // The folder goes while the videos are written: they cannot be put in place.
  fs::remove_all(folder);
  // Finish must name the file in its error and must not make the folder again.
  EXPECT_FALSE(video->Finish(&error));
  EXPECT_NE(error.find("01_only_part.mp4"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder));
}

#endif

}  // namespace

/*
 * Builds the callbacks that turn a running calibration into captioned pictures, videos or both. At
 * each step and frame the current scene is copied into one shared object that the annotators are
 * built on; then the caption and camera are set, and only after that is anything rendered, since
 * both still hold the values of the picture before. The callbacks share ownership of this state,
 * the recorder and the video, which keeps them alive after the setup has returned.
 */
#include "calibration_pictures.h"

#include <array>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "scenario_video.h"
#include "scene_annotators.h"
#include "view_command.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

namespace {

// "V-pose countdown", then what the menu shows.
std::vector<std::string> Caption(const CalibrationScene& scene, const std::string& step) {
  const SceneView view = SceneView::Read(scene);
  char progress[96];
  std::snprintf(progress, sizeof progress, "progress  V %d %%  B %d %%  P %d %%", view.progress[0],
                view.progress[1], view.progress[2]);
  std::string page = "menu page " + view.menuPage;
  if (!view.calibrationPanel.empty()) page += ", panel " + view.calibrationPanel;
  if (view.countdownDigit > 0) page += ", countdown " + std::to_string(view.countdownDigit);
  std::string gaze = "gaze on " + (view.gazedButton.empty() ? "-" : view.gazedButton) + ", ring " +
                     std::to_string(static_cast<int>(view.ringFill * 100.0f)) + " %";
  if (!view.saveOutcome.empty()) gaze += ", save " + view.saveOutcome;
  return {"calibration: " + step, page + "     " + progress, gaze};
}

// The annotators are built with the pointer `scene`, so the callbacks assign to the object it
// points to; replacing the pointer would cut the drawing off from later scenes.
struct Shared {
  std::shared_ptr<CalibrationScene> scene = std::make_shared<CalibrationScene>();
  std::string step = "scene loaded";
  std::vector<std::string> caption;
  std::array<bool, 3> halfShown{};  // a picture of each pose half calibrated was taken
};

void Capture(viewer::PictureRecorder& renderer, Shared& shared, const engine::World& world,
             const CalibrationScene& scene, const std::string& step) {
  shared.caption = Caption(scene, step);
  renderer.camera = FrameMenu(scene);
  CapturePicture(renderer, world, step);
}

}  // namespace

std::optional<CalibrationWatch> MakeCalibrationPictures(const CalibrationPictureRequest& request,
                                                        std::string* error) {
  auto shared = std::make_shared<Shared>();
  std::shared_ptr<ScenarioVideo> video;
  if (!request.videoFolder.empty()) {
    video = ScenarioVideo::Create(request.videoFolder, error);
    if (!video) return std::nullopt;
  }
  viewer::Annotators annotators = MakeCalibrationAnnotators(shared->scene);
  annotators.panels.clear();
  annotators.scene.push_back(
      [shared](const engine::World&, viewer::DrawList& list) { list.AddCaption(shared->caption); });
  // One recorder serves both pictures and video frames, so with no pictures folder it is created
  // on the video folder.
  std::shared_ptr<viewer::PictureRecorder> renderer = viewer::PictureRecorder::Create(
      request.picturesFolder.empty() ? request.videoFolder : request.picturesFolder,
      std::move(annotators), error, {1280, 720});
  if (!renderer) return std::nullopt;
  renderer->options.colliders = request.colliders;
  const bool pictures = !request.picturesFolder.empty();
  CalibrationWatch watch;
  watch.onStep = [shared, renderer, pictures, video](const std::string& step,
                                                     const engine::World& world,
                                                     const CalibrationScene& scene) {
    *shared->scene = scene;
    shared->step = step;
    if (video) video->StartPart(step);
    if (pictures) Capture(*renderer, *shared, world, scene, step);
  };
  watch.onFrame = [shared, renderer, pictures, video](const engine::World& world,
                                                      const CalibrationScene& scene) {
    *shared->scene = scene;
    // Each pose half way, its progress bar half full and the hands held in the pose.
    const SceneView view = SceneView::Read(scene);
    // The order must be that of view.progress and halfShown, which are read with the same index.
    static constexpr const char* kPoses[] = {"V-pose", "B-pose", "P-pose"};
    // Without a pictures folder the body never runs. Progress of 48, 52 and 55 on successive
    // frames gives one picture, at 52; the flag is never cleared, so a pose begun again gets no
    // second one.
    for (size_t i = 0; i < 3 && pictures; ++i) {
      if (view.progress[i] >= 50 && !shared->halfShown[i]) {
        shared->halfShown[i] = true;
        Capture(*renderer, *shared, world, scene, std::string(kPoses[i]) + " half way");
      }
    }
    if (!video) return;
    // Set again after the loop, because a half-way picture leaves its own step text in the
    // caption.
    shared->caption = Caption(scene, shared->step);
    renderer->camera = FrameMenu(scene);
    video->Frame(world, *renderer);
  };
  // With no video there is nothing to finish and the result is true. `error` is the callback's own
  // parameter, not the pointer given to MakeCalibrationPictures.
  watch.onEnd = [video](std::string* error) { return !video || video->Finish(error); };
  return watch;
}

}  // namespace kova_app

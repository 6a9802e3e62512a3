/*
 * Turns a table run into still pictures, a video or both, through callbacks that the run calls at
 * each step's start, frames and end. The callbacks hold one Shared object: they copy the current
 * scene into it, let the event trace and the moments catch up, then set caption and camera before
 * anything is drawn. Stills and video use the same renderer, so each sets the camera anew before
 * its own drawing.
 */
#include "table_pictures.h"

#include <utility>
#include <vector>

#include "scenario_video.h"
#include "table_annotators.h"
#include "table_moments.h"
#include "view_command.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

namespace {

// What the pictures share: the scene as last told, the step's events and moments, the caption
// of the picture being taken.
struct Shared {
  // The annotators keep this pointer, so the callbacks overwrite the scene it points to and never
  // replace the pointer itself.
  std::shared_ptr<TableScene> scene = std::make_shared<TableScene>();
  std::shared_ptr<EventTrace> trace = std::make_shared<EventTrace>();
  TableMoments moments;
  std::string lastMoment;
  std::vector<std::string> caption;
};

viewer::Annotators PictureAnnotators(const std::shared_ptr<Shared>& shared, bool colliders) {
  viewer::Annotators annotators = MakeTableAnnotators(shared->scene, shared->trace, colliders);
  annotators.panels.clear();  // pictures show the scene alone
  annotators.scene.push_back([shared](const engine::World&, viewer::DrawList& list) {
    shared->moments.Annotate(*shared->scene, list);
    list.AddCaption(shared->caption);
  });
  return annotators;
}

void Capture(viewer::PictureRecorder& recorder, Shared& shared, const engine::World& world,
             const std::string& moment) {
  // Caption and camera come before the drawing: the annotators read the caption while the picture
  // is rendered.
  shared.caption = shared.moments.Caption(*shared.scene, shared.trace->events(), moment);
  recorder.camera = shared.moments.Framing(*shared.scene);
  CapturePicture(recorder, world, shared.moments.interaction() + " " + moment);
}

}  // namespace

std::optional<TableWatch> MakeTablePictures(const TablePictureRequest& request,
                                            std::string* error) {
  auto shared = std::make_shared<Shared>();
  std::shared_ptr<ScenarioVideo> video;
  if (!request.videoFolder.empty()) {
    video = ScenarioVideo::Create(request.videoFolder, error);
    if (!video) return std::nullopt;
  }
  // One renderer for both; its pictures (when asked for) go to the pictures' folder.
  std::shared_ptr<viewer::PictureRecorder> renderer = viewer::PictureRecorder::Create(
      request.picturesFolder.empty() ? request.videoFolder : request.picturesFolder,
      PictureAnnotators(shared, request.colliders), error, {1280, 720});
  if (!renderer) return std::nullopt;
  renderer->options.colliders = request.colliders;
  // With only a video wanted, the renderer is still created, on the video's folder, but this stays
  // false and no still is captured.
  const bool pictures = !request.picturesFolder.empty();
  TableWatch watch;
  watch.onStepStart = [shared, video](const std::string& step, const engine::World& world,
                                      const TableScene& scene) {
    *shared->scene = scene;
    shared->trace->Follow(world);
    shared->moments.Start(step);
    // The video's caption shows this until the first moment is found, and then each moment until
    // the next one.
    shared->lastMoment = "start";
    if (video) video->StartPart(step);
  };
  watch.onFrame = [shared, renderer, pictures, video](const engine::World& world,
                                                      const TableScene& scene) {
    *shared->scene = scene;
    // Follow comes before Frame, so that a new interaction manager's events are the ones searched
    // for moments.
    shared->trace->Follow(world);
    const std::optional<std::string> moment =
        shared->moments.Frame(world, scene, shared->trace->events());
    if (moment) shared->lastMoment = *moment;
    if (moment && pictures) Capture(*renderer, *shared, world, *moment);
    if (video) {
      shared->caption = shared->moments.interaction().empty()
                            ? std::vector<std::string>{"the next table is set"}
                            : shared->moments.Caption(*shared->scene, shared->trace->events(),
                                                      shared->lastMoment);
      // Set on each video frame, because a still captured just before has moved the shared camera
      // close to the hand.
      FrameScene(kTableSceneName, renderer->camera);  // the whole table, as the viewer opens
      video->Frame(world, *renderer);
    }
  };
  watch.onStep = [shared, renderer, pictures, video](const std::string&, const engine::World& world,
                                                     const TableScene& scene) {
    *shared->scene = scene;
    // Captured before the moments are cleared, since its name, caption and framing still need the
    // interaction.
    if (pictures) Capture(*renderer, *shared, world, "end");
    shared->moments.Start("");  // no moments until the next step starts
    if (video) video->EndPart();
  };
  watch.onEnd = [video](std::string* error) { return !video || video->Finish(error); };
  return watch;
}

}  // namespace kova_app

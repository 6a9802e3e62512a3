#include "table_pictures.h"

#include <utility>
#include <vector>

#include "engine/log.h"
#include "table_annotators.h"
#include "table_moments.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

namespace {

// What the pictures share: the scene as last told, the step's events and moments, the caption
// of the picture being taken.
struct Shared {
  std::shared_ptr<TableScene> scene = std::make_shared<TableScene>();
  std::shared_ptr<EventTrace> trace = std::make_shared<EventTrace>();
  TableMoments moments;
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
  shared.caption = shared.moments.Caption(*shared.scene, shared.trace->events(), moment);
  recorder.camera = shared.moments.Framing(*shared.scene);
  std::string why;
  const std::string step = shared.moments.interaction() + " " + moment;
  if (recorder.Capture(world, step, &why).empty()) {
    engine::Log::Warning("no picture of \"" + step + "\": " + why);
  }
}

}  // namespace

std::optional<TableWatch> MakeTablePictures(const TablePictureRequest& request,
                                            std::string* error) {
  auto shared = std::make_shared<Shared>();
  std::shared_ptr<viewer::PictureRecorder> pictures;
  if (!request.picturesFolder.empty()) {
    pictures = viewer::PictureRecorder::Create(
        request.picturesFolder, PictureAnnotators(shared, request.colliders), error, {1280, 720});
    if (!pictures) return std::nullopt;
    pictures->options.colliders = request.colliders;
  }
  TableWatch watch;
  watch.onStepStart = [shared](const std::string& step, const engine::World& world,
                               const TableScene& scene) {
    *shared->scene = scene;
    shared->trace->Follow(world);
    shared->moments.Start(step);
  };
  watch.onFrame = [shared, pictures](const engine::World& world, const TableScene& scene) {
    *shared->scene = scene;
    shared->trace->Follow(world);
    const std::optional<std::string> moment =
        shared->moments.Frame(world, scene, shared->trace->events());
    if (moment && pictures) Capture(*pictures, *shared, world, *moment);
  };
  watch.onStep = [shared, pictures](const std::string&, const engine::World& world,
                                    const TableScene& scene) {
    *shared->scene = scene;
    if (pictures) Capture(*pictures, *shared, world, "end");
    shared->moments.Start("");  // no moments until the next step starts
  };
  return watch;
}

}  // namespace kova_app

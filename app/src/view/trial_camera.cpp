// The trials' camera: one off-screen context for every picture of a report.
#include "view/trial_camera.h"

#include <memory>

#include "app/scenes/table_scene.h"
#include "trials/trials_pictures.h"
#include "view/table_annotators.h"
#include "view/view_command.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

namespace {

// Small enough that a page of a hundred and more pictures opens quickly, large enough to read.
constexpr glm::ivec2 kPictureSize{800, 500};

}  // namespace

void InstallTrialCamera() {
  SetTrialCameraFactory([](std::string* error) -> TrialCamera {
    auto scene = std::make_shared<TableScene>();
    viewer::Annotators annotators = MakeTableAnnotators(scene, std::make_shared<EventTrace>());
    annotators.panels.clear();  // the scene alone: the page says what happened
    // The recorder's folder is never written: the pictures go into the page.
    std::shared_ptr<viewer::PictureRecorder> recorder =
        viewer::PictureRecorder::Create(".", std::move(annotators), error, kPictureSize);
    if (!recorder) return {};
    FrameScene(kTableSceneName, recorder->camera);
    return
        [recorder, scene](const engine::World& world, const TableScene& current, std::string* why) {
          *scene = current;
          std::string jpeg = viewer::EncodeJpeg(recorder->Render(world));
          if (jpeg.empty() && why != nullptr) *why = "the drawn picture could not be encoded";
          return jpeg;
        };
  });
}

}  // namespace kova_app

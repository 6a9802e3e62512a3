// The trials' camera: one off-screen context for every picture of a report.
#include "view/trial_camera.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "app/scenes/table_scene.h"
#include "trials/trials_pictures.h"
#include "view/table_annotators.h"
#include "view/view_command.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

namespace {

// Small enough that a page of a hundred and more pictures opens quickly, large enough to read.
constexpr glm::ivec2 kPictureSize{800, 500};

// Close on the acting hand and its item, both in the picture: aimed between them, from the
// table's usual side, far enough back for their distance apart.
void Frame(viewer::OrbitCamera& camera, const TableScene& scene, const TrialFocus& focus) {
  FrameScene(kTableSceneName, camera);
  const auto* palm = scene.Hand(focus.rightHand ? KOVA::Hand::RIGHT : KOVA::Hand::LEFT).palm.get();
  const engine::GameObject* item = focus.item >= 0 ? scene.ItemObject(focus.item) : nullptr;
  if (palm == nullptr) return;
  const glm::vec3 hand = palm->transform().position();
  const glm::vec3 other = item != nullptr ? item->transform().position() : hand;
  camera.target = 0.5f * (hand + other);
  camera.distance = std::clamp(2.0f * glm::distance(hand, other) + 0.5f, 0.55f, 1.4f);
}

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
    return [recorder, scene](const engine::World& world, const TableScene& current,
                             const TrialFocus& focus, std::string* why) {
      *scene = current;
      Frame(recorder->camera, current, focus);
      std::string jpeg = viewer::EncodeJpeg(recorder->Render(world));
      if (jpeg.empty() && why != nullptr) *why = "the drawn picture could not be encoded";
      return jpeg;
    };
  });
}

}  // namespace kova_app

#include "scene_annotators.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/glove_monitor.h"
#include "app/scenarios/calibration_scenario.h"
#include "engine/game_object.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "hand_shape.h"
#include "vr_menu/gaze/reticle.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

namespace {

constexpr engine::Color kGazeColor{0.95f, 0.95f, 0.3f, 1.0f};

void AddHand(const KOVA::HandRig& rig, const engine::Color& color, viewer::DrawList& list) {
  // From the wrist on (the forearm bone would reach back to the elbow).
  AddSolidHand(rig, color, list);
}

std::vector<std::string> MenuLines(const CalibrationScene& scene) {
  if (!scene.menu) return {"no scene"};
  const SceneView view = SceneView::Read(scene);
  char progress[96];
  std::snprintf(progress, sizeof progress, "progress  V %d %%  B %d %%  P %d %%", view.progress[0],
                view.progress[1], view.progress[2]);
  std::vector<std::string> lines = {
      "menu page  " + view.menuPage,
      "calibration panel  " + (view.calibrationPanel.empty() ? "-" : view.calibrationPanel),
      progress,
      "countdown  " + (view.countdownDigit > 0 ? std::to_string(view.countdownDigit) : "-"),
      "gaze on  " + (view.gazedButton.empty() ? "-" : view.gazedButton),
      "ring  " + std::to_string(static_cast<int>(view.ringFill * 100)) + " %",
  };
  if (!view.saveOutcome.empty()) lines.push_back("save  " + view.saveOutcome);
  return lines;
}

std::vector<std::string> GloveLines() {
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  if (manager == nullptr) return {"no glove session"};
  std::vector<std::string> lines =
      FormatGloveMonitor(TakeGloveMonitorSnapshot(*manager, 0.0, std::nullopt, {}));
  // The monitor's title and legend say nothing the panel's title does not.
  if (lines.size() > 2) lines = std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
  return lines;
}

}  // namespace

viewer::OrbitCamera FrameMenu(const CalibrationScene& scene) {
  viewer::OrbitCamera camera;
  const engine::GameObject* menu = scene.Object("Menu");
  const glm::vec3 centre =
      menu != nullptr ? menu->transform().position() : CalibrationSceneOptions{}.menuPosition;
  camera.target = centre + glm::vec3(0.0f, -0.3f, -0.35f);
  camera.yawDegrees = 180.0f;
  camera.pitchDegrees = 14.0f;
  camera.distance = 1.3f;
  return camera;
}

viewer::Annotators MakeCalibrationAnnotators(std::shared_ptr<const CalibrationScene> scene) {
  viewer::Annotators annotators;
  annotators.scene.push_back([scene](const engine::World&, viewer::DrawList& list) {
    AddHand(scene->leftHand, kLeftHandColor, list);
    AddHand(scene->rightHand, kRightHandColor, list);
    // The gaze: from the headset to the marker, which rests on what the gaze hits.
    const KOVA::VRInteraction::Reticle* reticle = scene->reticle.get();
    const engine::GameObject* camera = scene->camera.get();
    if (reticle && camera) {
      if (const engine::Transform* marker = reticle->ReticleTransform();
          marker && marker->gameObject().activeInHierarchy()) {
        list.AddLine(camera->transform().position(), marker->position(), kGazeColor, 1.5f);
        list.AddPoint(marker->position(), kGazeColor, 7.0f);
      }
    }
  });
  annotators.panels.push_back({"Gloves", [](const engine::World&) { return GloveLines(); }});
  annotators.panels.push_back(
      {"Menu and calibration", [scene](const engine::World&) { return MenuLines(*scene); }});
  return annotators;
}

}  // namespace kova_app

/*
 * Builds the calibration scene step by step into one CalibrationScene, which the steps share: the
 * hand menu, for example, reads the menu, gaze ring, left hand and host component from it, so it
 * has to come late. The two lookups search its maps by object name.
 */
#include "app/scenes/calibration_scene.h"

#include "app/scenes/scene_switch.h"

#include "engine/game_object.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "scenes/scene_parts.h"
#include "vr_menu/gaze/vr_button.h"

namespace kova_app {

// An unknown name gives null and leaves the map as it was.
KOVA::VRInteraction::VRButton* CalibrationScene::Button(const std::string& name) const {
  auto it = buttons.find(name);
  return it == buttons.end() ? nullptr : it->second.get();
}

engine::GameObject* CalibrationScene::Object(const std::string& name) const {
  auto it = objects.find(name);
  return it == objects.end() ? nullptr : it->second.get();
}

CalibrationScene BuildCalibrationScene(engine::World& world,
                                       const CalibrationSceneOptions& options) {
  CalibrationScene scene;
  // The host is built first but woken last, once every scene reference is in place: waking it
  // connects the session.
  detail::BuildSessionObjects(world, options, scene);
  detail::BuildHands(world, options, scene);
  detail::BuildCameraRig(world, scene);
  detail::BuildMenu(world, options, scene);
  detail::BuildHandMenu(world, scene);
  AddSceneSwitch(world);
  if (engine::GameObject* host = scene.host.get()) host->SetActive(true);
  return scene;
}

void RegisterCalibrationScene(engine::World& world, const CalibrationSceneOptions& options,
                              std::function<void(const CalibrationScene&)> built) {
  // Both captures are copies, because the world can run the builder after this function has
  // returned.
  world.RegisterScene(kCalibrationSceneName, [options, built](engine::World& w) {
    CalibrationScene scene = BuildCalibrationScene(w, options);
    if (built) built(scene);
  });
}

}  // namespace kova_app

// The scene "Calibration": the first scene of the program. The user looks at the floating menu
// to calibrate the gloves and check them.
#pragma once

#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/world.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"

namespace KOVA {
class Kova_Thread_Behaviour;
class KOVA_InertiaInstance;
}  // namespace KOVA

namespace KOVA::VRInteraction {
class Reticle;
class SelectionRadial;
class VRButton;
class VREyeRaycaster;
}  // namespace KOVA::VRInteraction

namespace KOVA::VRCalibration {
class CalibrationStateMachine;
class HelpStateMachine;
class KOVAGloveState;
class MenuStateMachine;
}  // namespace KOVA::VRCalibration

namespace kova_app {

inline constexpr const char* kCalibrationSceneName = "Calibration";

struct CalibrationSceneOptions {
  bool inertia = false;                       // run the session in inertia-only mode
  bool setThickness = false;                  // send the hand thickness once connected
  bool readThicknessFile = true;              // the thickness reader looks for its file
  bool writeLog = true;                       // copy the engine log into the log file
  glm::vec3 menuPosition{0.0f, 1.45f, 1.2f};  // world position of the menu's centre (m)
};

// Handles into a built scene, for the program's scenario and for tests. All are weak: they read
// as absent once the scene is gone.
struct CalibrationScene {
  engine::Ref<engine::GameObject> host;
  engine::Ref<KOVA::Kova_Thread_Behaviour> hostComponent;
  KOVA::HandRig leftHand, rightHand;
  engine::Ref<KOVA::KOVA_InertiaInstance> leftPose, rightPose;

  engine::Ref<engine::GameObject> cameraRig;  // for callers that move the whole rig
  engine::Ref<engine::GameObject> camera;
  engine::Ref<KOVA::VRInteraction::VREyeRaycaster> eye;
  engine::Ref<KOVA::VRInteraction::SelectionRadial> radial;
  engine::Ref<KOVA::VRInteraction::Reticle> reticle;

  engine::Ref<KOVA::VRCalibration::MenuStateMachine> menu;
  engine::Ref<KOVA::VRCalibration::HelpStateMachine> help;
  engine::Ref<KOVA::VRCalibration::CalibrationStateMachine> calibration;
  engine::Ref<KOVA::VRCalibration::KOVAGloveState> statusPanel;
  // Every gaze button by object name ("CalibrationButton", "VPoseStartButton", ...).
  std::map<std::string, engine::Ref<KOVA::VRInteraction::VRButton>> buttons;
  // Named objects a person would look at (pages, panels, the countdown, progress bars).
  std::map<std::string, engine::Ref<engine::GameObject>> objects;

  KOVA::VRInteraction::VRButton* Button(const std::string& name) const;
  engine::GameObject* Object(const std::string& name) const;
};

// Builds the scene's objects in `world` (the pose provider targets included).
CalibrationScene BuildCalibrationScene(engine::World& world,
                                       const CalibrationSceneOptions& options = {});

// Registers "Calibration" with the world; `built` (optional) receives the handles every time
// the scene is loaded.
void RegisterCalibrationScene(engine::World& world, const CalibrationSceneOptions& options = {},
                              std::function<void(const CalibrationScene&)> built = {});

}  // namespace kova_app

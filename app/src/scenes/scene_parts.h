// Builders of the parts of the scene "Calibration"; each adds its objects and fills its handles.
#pragma once

#include "app/scenes/calibration_scene.h"

namespace kova_app::detail {

// Host component, pairing, log and thickness reader.
void BuildSessionObjects(engine::World& world, const CalibrationSceneOptions& options,
                         CalibrationScene& scene);
// The two driven hands, their controllers and the hand colliders that press touch buttons.
void BuildHands(engine::World& world, const CalibrationSceneOptions& options,
                CalibrationScene& scene);
// Camera rig: camera, gaze ray, reticle, radial, overlay canvas, frame-rate readout.
void BuildCameraRig(engine::World& world, CalibrationScene& scene);
// The floating menu with its pages, the status panel and the buttons around it.
void BuildMenu(engine::World& world, const CalibrationSceneOptions& options,
               CalibrationScene& scene);
// The hand menu on the left hand, the physical hand button, the close hint and the open button.
void BuildHandMenu(engine::World& world, CalibrationScene& scene);

}  // namespace kova_app::detail

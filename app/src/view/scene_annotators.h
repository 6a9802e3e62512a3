// What the viewer shows of the calibration scene beyond its engine state: the hand skeletons,
// the gaze ray, and panels for the gloves, the menu and the calibration.
#pragma once

#include <memory>

#include "app/calibration_scene.h"
#include "viewer/annotators.h"

namespace kova_app {

// `scene` is read at every drawn frame, so it may be refilled when the scene loads again.
viewer::Annotators MakeCalibrationAnnotators(std::shared_ptr<const CalibrationScene> scene);

}  // namespace kova_app

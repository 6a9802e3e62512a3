// The calibration seen off screen: a picture of each step framed on the menu with the hands in
// the pose, "NN_<step>.png", and videos of each step and of the whole calibration.
#pragma once

#include <optional>
#include <string>

#include "app/scenarios/calibration_scenario.h"

namespace kova_app {

// Empty (and `error` set) when the folders cannot be made or nothing can be rendered.
std::optional<CalibrationWatch> MakeCalibrationPictures(const CalibrationPictureRequest& request,
                                                        std::string* error);

}  // namespace kova_app

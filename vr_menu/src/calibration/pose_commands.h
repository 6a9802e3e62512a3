#pragma once

#include <string>

#include "glove_sdk/calibration/kova_calibration.h"

namespace KOVA::VRCalibration::detail {

// Queues the commands of one pose with the session manager the way the calibration drivers do:
// B and P their own command, V a prepare first; any other pose nothing. The B and P flags of
// the calibration service are left alone.
void QueuePoseCommands(KOVA::KOVA_Pose pose);

// A progress value as the readout shows it ("45" for 45 percent).
std::string PercentText(float percent);

}  // namespace KOVA::VRCalibration::detail

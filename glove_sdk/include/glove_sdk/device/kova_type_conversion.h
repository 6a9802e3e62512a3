#pragma once
// Conversions shared by both session fronts and the calibration service.

#include <glm/vec3.hpp>

#include "kova_glove.h"

namespace KOVA {

// Tracker kind as the session names it -> kind as the glove library takes it. Kinds the
// library has no value for read as unknown.
OpticalSensorType ToOpticalSensorType(OPTDeviceType type);
OPTDeviceType ToOPTDeviceType(OpticalSensorType type);

// The wrist offset (metres) to keep after asking the library: a reported offset of zero
// (squared length below 9.9999994e-11) means "none set", so the current one stays.
glm::vec3 WristOffsetOrCurrent(const glm::vec3& reported, const glm::vec3& current);

}  // namespace KOVA

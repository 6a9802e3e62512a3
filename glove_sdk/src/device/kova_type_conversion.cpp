/*
 * Translates between the two optical device enums and filters wrist offsets. Values outside the
 * tracker and controller pairs come back as the unknown member.
 */
#include "glove_sdk/device/kova_type_conversion.h"

#include <glm/geometric.hpp>

namespace KOVA {

OpticalSensorType ToOpticalSensorType(OPTDeviceType type) {
  switch (type) {
    case OPTDeviceType::HTC_VIVE_Tracker:
      return OpticalSensorType::OST_HTC_VIVE_Tracker;
    case OPTDeviceType::HTC_VIVE_Controller:
      return OpticalSensorType::OST_HTC_VIVE_Controller;
    default:
      return OpticalSensorType::OST_Unknown;
  }
}

OPTDeviceType ToOPTDeviceType(OpticalSensorType type) {
  switch (type) {
    case OpticalSensorType::OST_HTC_VIVE_Tracker:
      return OPTDeviceType::HTC_VIVE_Tracker;
    case OpticalSensorType::OST_HTC_VIVE_Controller:
      return OPTDeviceType::HTC_VIVE_Controller;
    default:
      return OPTDeviceType::Unknown;
  }
}

glm::vec3 WristOffsetOrCurrent(const glm::vec3& reported, const glm::vec3& current) {
  // The limit applies to the squared length, so it means about 1e-5: (0, 0, 0) keeps `current`,
  // while (0.001, 0, 0), squared 1e-6, is taken.
  return glm::dot(reported, reported) < 9.9999994e-11f ? current : reported;
}

}  // namespace KOVA

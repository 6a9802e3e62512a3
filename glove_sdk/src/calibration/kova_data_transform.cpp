/*
 * Converts positions and rotations between the engine's conventions and those of the glove
 * library, and queues converted tracker samples on KOVA_Manager_Thread.
 */
#include "glove_sdk/calibration/kova_data_transform.h"

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA {

void KOVA_DataTransform::PushOpticalData(const std::string& serialNumber, OPTDeviceType deviceType,
                                         const glm::vec3& pos, const glm::quat& rot) {
  std::array<float, 3> position{};
  std::array<float, 4> rotation{};
  // The cast relies on both enums using the same numbers for the three device types handled below.
  auto type = static_cast<OpticalSensorType>(deviceType);
  switch (deviceType) {
    case OPTDeviceType::HTC_VIVE_Tracker:
    case OPTDeviceType::HTC_VIVE_Controller:
      position = ToVIVEPosition(pos);
      rotation = ToVIVERotation(rot);
      break;
    case OPTDeviceType::Pico_Neo3_Controller:
      position = ToPicoNeo3Position(pos);
      rotation = ToPicoNeo3Rotation(rot);
      break;
    default:
      // Other types are still queued, but as OST_Unknown with position and rotation all zero.
      type = OpticalSensorType::OST_Unknown;
      break;
  }
  KOVA_Manager_Thread::Instance().AddOpticData(serialNumber, type, position, rotation);
}

glm::vec3 KOVA_DataTransform::ToEnginePosition(const glm::vec3& pos) {
  // Scales by 0.01 and mirrors z: (100, 50, 200) becomes (1, 0.5, -2).
  return {pos.x * 0.01f, pos.y * 0.01f, pos.z * -0.01f};
}

glm::vec3 KOVA_DataTransform::ToEngineEulerAngles(const glm::vec3& eulerAngles) {
  float y = eulerAngles.y + 180.0f;
  // One wrap covers y up to 360: 270 gives 450, then 90. Exactly 360 is kept.
  if (y > 360.0f) y -= 360.0f;
  return {eulerAngles.x, y, eulerAngles.z};
}

std::array<float, 3> KOVA_DataTransform::ToVIVEPosition(const glm::vec3& pos) {
  return {pos.x, pos.y, -pos.z};
}

std::array<float, 4> KOVA_DataTransform::ToVIVERotation(const glm::quat& rot) {
  // The order is w, x, y, z. Mirroring z turns (w, x, y, z) into (w, -x, -y, z); this is its
  // negation, which is the same rotation and so matches ToVIVEPosition.
  return {-rot.w, rot.x, rot.y, -rot.z};
}

// The Neo3 controllers use the same axes as the VIVE devices; kept apart so either can change
// on its own.
std::array<float, 3> KOVA_DataTransform::ToPicoNeo3Position(const glm::vec3& pos) {
  return {pos.x, pos.y, -pos.z};
}

std::array<float, 4> KOVA_DataTransform::ToPicoNeo3Rotation(const glm::quat& rot) {
  return {-rot.w, rot.x, rot.y, -rot.z};
}

}  // namespace KOVA

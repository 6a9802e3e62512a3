#pragma once
// Pose conversions between the engine's axes and the glove library's.
//
// The engine is left-handed with Y up; the glove library expects its tracker poses with the
// Z axis mirrored. Positions keep their units (metres) on the way out; values coming back from
// the library are centimetres.

#include <array>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "kova_glove.h"

namespace KOVA {

class KOVA_DataTransform {
 public:
  KOVA_DataTransform() = delete;

  // Converts one tracked-object pose (world position in metres, world rotation) for
  // `deviceType` and queues it with the session manager for the worker. An undefined device
  // type queues zero arrays with sensor type -1. Engine thread only.
  static void PushOpticalData(const std::string& serialNumber, OPTDeviceType deviceType,
                              const glm::vec3& pos, const glm::quat& rot);

  // Library position (centimetres, mirrored Z) to engine position (metres).
  static glm::vec3 ToEnginePosition(const glm::vec3& pos);
  // Library Euler angles (degrees) to engine Euler angles: the Y angle turned by 180 degrees,
  // wrapped once when above 360 (exactly 360 stays).
  static glm::vec3 ToEngineEulerAngles(const glm::vec3& eulerAngles);

 private:
  // [x, y, -z]
  static std::array<float, 3> ToVIVEPosition(const glm::vec3& pos);
  // [-w, x, y, -z]
  static std::array<float, 4> ToVIVERotation(const glm::quat& rot);
  static std::array<float, 3> ToPicoNeo3Position(const glm::vec3& pos);
  static std::array<float, 4> ToPicoNeo3Rotation(const glm::quat& rot);
};

}  // namespace KOVA

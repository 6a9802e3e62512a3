/*
 * Reads both wrist positions into zero-initialised arrays and negates z, so (0.1, 0.2, 0.3) comes
 * out as (0.1, 0.2, -0.3).
 */
#include "session/wrist_offsets.h"

#include <array>

#include "glove_sdk/device/kova_device.h"

namespace KOVA::detail {

void QueryWristOffsets(glm::vec3& left, glm::vec3& right) {
  std::array<float, 3> l{};
  std::array<float, 3> r{};
  KOVA_Device::GetWristPositionInTrackerFrame(l, r);
  left = glm::vec3(l[0], l[1], -l[2]);
  right = glm::vec3(r[0], r[1], -r[2]);
}

}  // namespace KOVA::detail

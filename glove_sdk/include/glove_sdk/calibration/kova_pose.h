// The calibration poses as the application names them.
#pragma once

#include <cstdint>

namespace KOVA {

enum class KOVA_Pose : int32_t { Unknown = -1, BPose = 0, PPose = 1, VPose = 4 };

}  // namespace KOVA

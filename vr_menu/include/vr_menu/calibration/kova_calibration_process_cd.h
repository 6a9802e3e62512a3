#pragma once

#include <array>

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// Countdown digit display: three objects holding the digit images.
class KOVA_Calibration_Process_Cd : public engine::Component {
 public:
  std::array<engine::Ref<engine::GameObject>, 3> cd{};

  // Hides all three digits, then shows cd[2] for 2, cd[1] for 3 and cd[0] for 4 when visible.
  void SetCd(int Index, bool Isvisible);
};

}  // namespace KOVA::VRCalibration

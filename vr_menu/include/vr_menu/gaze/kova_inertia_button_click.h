#pragma once

#include "vr_menu/calibration/pose_driver.h"

namespace KOVA::VRInteraction {

// Turns screen taps and mouse clicks into presses of the gaze buttons, and can start a pose
// directly (without a readout).
class KovaInertiaButtonClick : public KOVA::VRCalibration::PoseDriver {
 public:
  using InertiaState = KOVA::VRCalibration::PoseDriverState;

  void OnUpdate() override;
};

}  // namespace KOVA::VRInteraction

#pragma once

#include "vr_menu/gaze/vr_button.h"

namespace KOVA::VRCalibration {

// Gaze button shown with a refused calibration save: has the session save the calibration
// file again.
class SaveAgainButton : public KOVA::VRInteraction::VRSelectButton {
 protected:
  void OnSelected() override;
};

}  // namespace KOVA::VRCalibration

#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui_text.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "vr_menu/calibration/pose_driver.h"

namespace KOVA::VRCalibration {

// Keyboard test driver: V, B and P count down in a text field and then start that pose.
class KOVA_Glove_Calibration_Process_Interface : public PoseDriver {
 public:
  using InertiaTestState = PoseDriverState;

  engine::Ref<engine::UIText> percentUI;  // countdown and progress readout

  void OnUpdate() override;

  // The progress of the pose being calibrated, whatever pose is passed.
  float GetCalibrationProgress(KOVA::KOVA_Pose pose);

 protected:
  void ShowPercent() override;

 private:
  engine::Routine CountDownThenStart(KOVA::KOVA_Pose pose, bool waitFirst);
  void SetText(const std::string& text);
};

}  // namespace KOVA::VRCalibration

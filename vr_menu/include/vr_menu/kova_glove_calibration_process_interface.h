#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui_text.h"
#include "glove_sdk/kova_calibration.h"
#include "kova_glove.h"

namespace KOVA::VRCalibration {

// Keyboard test driver: V, B and P count down in a text field and then start that pose.
class KOVA_Glove_Calibration_Process_Interface : public engine::Component {
 public:
  enum class InertiaTestState : int32_t {
    ENone = 0,
    ECalibrationPre = 1,
    ECalibrationIng = 2,
    CalibrationEnd = 3
  };

  float mPercent = 0.0f;
  KOVA::KOVA_Pose mPose = KOVA::KOVA_Pose::Unknown;
  engine::Ref<engine::UIText> percentUI;
  InertiaTestState mTestState = InertiaTestState::ENone;

  void OnStart() override;
  void OnUpdate() override;

  void StartCalibration(KOVA::KOVA_Pose pose);
  // The progress of the pose being calibrated, whatever pose is passed.
  float GetCalibrationProgress(KOVA::KOVA_Pose pose);
  static KOVA::CalibrationPose TransferPoseEnum(KOVA::KOVA_Pose pose);

 private:
  engine::Routine CountDownThenStart(KOVA::KOVA_Pose pose, bool waitFirst);
  engine::Routine UpdateProgress();
  void SetText(const std::string& text);
};

}  // namespace KOVA::VRCalibration

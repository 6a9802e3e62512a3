#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/routine.h"
#include "glove_sdk/kova_calibration.h"

namespace KOVA::VRInteraction {

// Turns screen taps and mouse clicks into presses of the gaze buttons, and can start a pose
// directly.
class KovaInertiaButtonClick : public engine::Component {
 public:
  enum class InertiaState : int32_t {
    ENone = 0,
    ECalibrationPre = 1,
    ECalibrationIng = 2,
    CalibrationEnd = 3
  };

  float mPercent = 0.0f;
  KOVA::KOVA_Pose mPose = KOVA::KOVA_Pose::Unknown;
  InertiaState mTestState = InertiaState::ENone;

  void OnStart() override;
  void OnUpdate() override;

  void StartCalibration(KOVA::KOVA_Pose pose);
  static KOVA::CalibrationPose TransferPoseEnum(KOVA::KOVA_Pose pose);

 private:
  engine::Routine UpdateProgress();
};

}  // namespace KOVA::VRInteraction

#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/routine.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "kova_glove.h"

namespace KOVA::VRCalibration {

// Where a calibration driver stands: countdown running, pose running, pose done.
enum class PoseDriverState : int32_t {
  ENone = 0,
  ECalibrationPre = 1,
  ECalibrationIng = 2,
  CalibrationEnd = 3
};

// Common part of the small calibration drivers (keyboard and pointer): a pose is started by
// queuing its commands with the session manager directly, so the B-pose and P-pose flags of the
// calibration service stay untouched, and its progress is followed every frame until it reads
// 100.
class PoseDriver : public engine::Component {
 public:
  float mPercent = 0.0f;  // last progress read
  KOVA::KOVA_Pose mPose = KOVA::KOVA_Pose::Unknown;
  PoseDriverState mTestState = PoseDriverState::ENone;

  void OnStart() override;

  // Queues the pose's commands (V: prepare first; other poses than B, P and V: none) and
  // follows the progress in every case.
  void StartCalibration(KOVA::KOVA_Pose pose);
  static KOVA::CalibrationPose TransferPoseEnum(KOVA::KOVA_Pose pose);

 protected:
  // Told each time mPercent is written.
  virtual void ShowPercent() {}

 private:
  engine::Routine UpdateProgress();
};

}  // namespace KOVA::VRCalibration

/*
 * Runs the calibration of one pose. StartCalibration queues the pose's commands and starts a
 * routine that reads the SDK's progress once a frame, copies it to mPercent and the readout, and
 * sets CalibrationEnd after a reading of 100 or more.
 */
#include "vr_menu/calibration/pose_driver.h"

#include "calibration/pose_commands.h"

namespace KOVA::VRCalibration {

void PoseDriver::OnStart() {
  mTestState = PoseDriverState::ENone;
}

void PoseDriver::StartCalibration(KOVA::KOVA_Pose pose) {
  // Zeroed and shown before the commands are queued, so the readout drops the previous pose's
  // value.
  mPercent = 0.0f;
  mPose = pose;
  ShowPercent();
  detail::QueuePoseCommands(pose);
  StartRoutine(UpdateProgress());
}

KOVA::CalibrationPose PoseDriver::TransferPoseEnum(KOVA::KOVA_Pose pose) {
  return KOVA::KOVA_Calibration::TransferPoseEnum(pose);
}

engine::Routine PoseDriver::UpdateProgress() {
  // The read of 100 is shown for one frame before the driver counts as done.
  for (;;) {
    const float p = static_cast<float>(KOVA::KOVA_Calibration::GetCalibrationProgress(mPose));
    mPercent = p;
    ShowPercent();
    co_await engine::NextFrame{};
    if (p >= 100.0f) break;
  }
  mTestState = PoseDriverState::CalibrationEnd;
  ShowPercent();
}

}  // namespace KOVA::VRCalibration

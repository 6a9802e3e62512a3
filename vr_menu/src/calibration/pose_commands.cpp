/*
 * Maps a pose to the calibration command queued on the session manager, and formats progress for
 * display. A pose other than V, B or P queues nothing.
 */
#include "calibration/pose_commands.h"

#include <cmath>

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA::VRCalibration::detail {

void QueuePoseCommands(KOVA::KOVA_Pose pose) {
  using Command = KOVA::KOVA_Manager_Thread::ECalibration_Command;
  KOVA::KOVA_Manager_Thread& manager = KOVA::KOVA_Manager_Thread::Instance();
  switch (pose) {
    case KOVA::KOVA_Pose::BPose:
      manager.AddCalibrationCommand(Command::EBCalibration);
      break;
    case KOVA::KOVA_Pose::PPose:
      manager.AddCalibrationCommand(Command::EPCalibration);
      break;
    case KOVA::KOVA_Pose::VPose:
      // Only the V-pose, first in the V, B, P sequence, resets the calibration, and it does so
      // before its command is queued.
      KOVA::KOVA_Calibration::ResetCalibration();
      manager.AddCalibrationCommand(Command::EVCalibration);
      break;
    default:
      break;
  }
}

std::string PercentText(float percent) {
  // Progress is a whole percentage; shown without decimals, like the glove library reports it.
  if (!std::isfinite(percent)) return "0";
  // Halves round away from zero, so 49.5 becomes "50". The check above is needed because lround
  // has no meaningful result for NaN or infinity.
  return std::to_string(static_cast<long long>(std::lround(percent)));
}

}  // namespace KOVA::VRCalibration::detail

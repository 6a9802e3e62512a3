// The calibration side of the session manager: the calibration files, the progress of a
// running pose, and the calibration commands the worker sends to the library.
#include "glove_sdk/session/kova_manager_thread.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/device/kova_type_conversion.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/kova_bones.h"
#include "session/wrist_offsets.h"

namespace KOVA {

// ---- Calibration files ----

std::string KOVA_Manager_Thread::DefaultPathAndName() const {
  // isInertia picks between two file names in the same directory. The existence check, the load
  // and the save all build their path here, so they agree on the file as long as the flag does not
  // change between them.
  return m_Path() + (isInertia ? m_InertiaName : m_Name);
}

bool KOVA_Manager_Thread::CheckLoadFile() {
  return CheckFileExists(DefaultPathAndName());
}

bool KOVA_Manager_Thread::CheckDirectoryExists(const std::string& path) {
  // The error_code overload does not throw for a file system error; a path that cannot be examined
  // counts as absent.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool KOVA_Manager_Thread::CheckFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void KOVA_Manager_Thread::CreateDirectory(const std::string& path) {
  std::error_code ec;
  // Creates missing parent directories too, and an existing directory is no error. A failure is
  // only logged, so the caller carries on.
  std::filesystem::create_directories(path, ec);
  if (ec) engine::Log::Error("CreateDirectory " + path + ": " + ec.message());
}

bool KOVA_Manager_Thread::LoadCalibrationData() {
  const std::string path = DefaultPathAndName();
  // A missing file returns false without an error line, unlike a file the library refuses.
  if (!CheckFileExists(path)) return false;
  engine::Log::Diagnostic("LoadCalibrationData");
  if (KOVA_Device::LoadCalibrationData(path)) return true;
  // The file stays as it is, for a look at what is wrong with it; the next save replaces it.
  engine::Log::Error("The calibration file " + path +
                     " could not be loaded: the glove library refused it (its log says why); "
                     "calibrate again.");
  return false;
}

bool KOVA_Manager_Thread::SaveCalibrationData() {
  const std::string path = DefaultPathAndName();
  // Even if the directory cannot be made, the save is still attempted and the library's answer
  // decides the result.
  if (!CheckDirectoryExists(m_Path())) CreateDirectory(m_Path());
  engine::Log::Info("m_Path =" + m_Path());
  _lastCalibrationSave = ECalibrationSave::EFailed;  // also when the library call throws
  const bool saved = KOVA_Device::SaveCalibrationData(path);
  if (saved) _lastCalibrationSave = ECalibrationSave::ESaved;
  if (!saved) engine::Log::Error("The glove library did not save the calibration file " + path);
  return saved;
}

void KOVA_Manager_Thread::SaveCompletedCalibration() {
  // The exchange tests and clears the flag in one step, so two callers cannot both save for the
  // same request. It is cleared before the save runs, so a failed save is not repeated until the
  // flag is set again.
  if (_calibrationSavePending.exchange(false)) SaveCalibrationData();
}

// ---- Progress ----

int KOVA_Manager_Thread::GetCalibrationProgress(KOVA_Pose pose) {
  // Indexed by the numeric value of KOVA_Pose: 0 gives the B pose, 1 the P pose and 4 the V pose,
  // while 2 and 3 have no library pose. A change to the enum's order must be matched here.
  static constexpr CalibrationPose kPoseTable[] = {
      CalibrationPose::GCP_BPose, CalibrationPose::GCP_PPose, CalibrationPose::GCP_Unknown,
      CalibrationPose::GCP_Unknown, CalibrationPose::GCP_VPose};
  const int index = static_cast<int>(pose);
  const CalibrationPose gcp =
      index >= 0 && index <= 4 ? kPoseTable[index] : CalibrationPose::GCP_Unknown;
  const int p = KOVA_Device::GetCalibratingPercent(gcp);
  // Reaching 100 moves the state from running to ended. The worker polls only in the three running
  // states, so this also ends the polling.
  if (p == 100) {
    if (pose == KOVA_Pose::BPose) _CalibrationState.store(ECalibrationState::ECalibrationBend);
    if (pose == KOVA_Pose::PPose) _CalibrationState.store(ECalibrationState::ECalibrationPend);
    if (pose == KOVA_Pose::VPose) _CalibrationState.store(ECalibrationState::ECalibrationVend);
  }
  return p;
}

int64_t KOVA_Manager_Thread::AsyGetClibrationPercent() {
  switch (_CalibrationState.load()) {
    case ECalibrationState::ECalibrationPing: {
      const int p = GetCalibrationProgress(KOVA_Pose::PPose);
      if (p != 100) return p;
      {
        // The lock covers both the null test and the call, so code that changes _host under the
        // same lock cannot do it in between.
        std::lock_guard lock(_hostLock);
        if (_host != nullptr) _host->ResetHandRoot();
      }
      _CalibrationState.store(ECalibrationState::ECalibrationPend);
      IsCalibrationComplete.store(true);
      // Only requests the save; SaveCompletedCalibration() does the writing. Of the three poses,
      // only P resets the hand root, sets the completion flag and requests a save here.
      _calibrationSavePending.store(true);
      return 100;
    }
    case ECalibrationState::ECalibrationBing: {
      const int p = GetCalibrationProgress(KOVA_Pose::BPose);
      if (p == 100) _CalibrationState.store(ECalibrationState::ECalibrationBend);
      return p;
    }
    case ECalibrationState::ECalibrationVing: {
      const int p = GetCalibrationProgress(KOVA_Pose::VPose);
      if (p == 100) _CalibrationState.store(ECalibrationState::ECalibrationVend);
      return p;
    }
    default:
      // No pose is running. The worker does not ask in these states, so the last stored
      // percentage, normally 100, stays readable until a command resets it.
      return 0;
  }
}

void KOVA_Manager_Thread::AsynOperateCalibrationThread(ECalibration_Command cmd) {
  switch (cmd) {
    case ECalibration_Command::EPreCalibration:
      // The progress is reset before preparing, and after starting a pose.
      _calibrationpercent.exchange(0);
      KOVA_Device::PrepareCalibration();
      break;
    case ECalibration_Command::EVCalibration:
      // The state is stored last. If the library call throws, the old state stays, and a thread
      // that sees the new running state no longer reads the previous pose's 100 as its progress.
      // The other two poses keep the same order.
      KOVA_Device::StartCalibration(CalibrationPose::GCP_VPose);
      _calibrationpercent.exchange(0);
      _CalibrationState.store(ECalibrationState::ECalibrationVing);
      break;
    case ECalibration_Command::EBCalibration:
      KOVA_Device::StartCalibration(CalibrationPose::GCP_BPose);
      _calibrationpercent.exchange(0);
      _CalibrationState.store(ECalibrationState::ECalibrationBing);
      break;
    case ECalibration_Command::EPCalibration:
      KOVA_Device::StartCalibration(CalibrationPose::GCP_PPose);
      _calibrationpercent.exchange(0);
      _CalibrationState.store(ECalibrationState::ECalibrationPing);
      break;
    default:
      break;
  }
}

}  // namespace KOVA

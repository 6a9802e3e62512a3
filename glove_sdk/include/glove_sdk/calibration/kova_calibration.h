#pragma once
// The calibration service: start a pose's calibration, watch its progress, learn when a pose
// has completed, and read or set the tracked object the glove library binds to each glove.
//
// Engine thread only. Calibration requests become commands for the session manager's worker;
// binding queries go straight to the glove library. The one value shared with the worker is the
// manager's progress counter, read atomically.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/callback_list.h"
#include "glove_sdk/calibration/kova_pose.h"
#include "kova_glove.h"

namespace KOVA {

class KOVA_Calibration {
 public:
  KOVA_Calibration() = delete;

  // Raised with the pose that has just completed (by the calibration screen). Components add
  // themselves when enabled and remove themselves when disabled. Engine thread only.
  static inline engine::CallbackList<KOVA_Pose> OnCalibrationComplete;

  // A B-pose (P-pose) calibration has been started and its progress not yet seen at 100.
  static bool IsCalibratingBPose() { return isCalibratingBPose; }
  static bool IsCalibratingPPose() { return isCalibratingPPose; }
  // The user's application-data folder followed by "/KOVA"; reported only, nothing is stored
  // there.
  static const std::string& DefaultPath();
  // DefaultPath() immediately followed by "/CalibrationData" (the name carries its "/").
  static std::string DefaultPathAndName();

  // Queues EPreCalibration with the session manager.
  static void ResetCalibration();
  // BPose / PPose: raise the pose's flag, then queue its command (the flag is raised even when
  // the manager drops the command). VPose: prepare, then the V-pose. Other values: nothing.
  static void StartCalibration(KOVA_Pose pose);
  // The shared progress 0..100; reading exactly 100 for BPose / PPose clears that pose's flag.
  static int GetCalibrationProgress(KOVA_Pose pose);
  // Saving and loading are the session manager's; both do nothing and return true.
  static bool SaveCalibrationData() { return true; }
  static bool LoadCalibrationData() { return true; }

  // The tracker identity the library has bound to that glove, or nullopt when it reports none.
  static std::optional<std::string> GetBindedTrackedObjectSerialNumber(Hand handType);
  // The kind of object the library has bound to that glove (Unknown when it reports none).
  static OPTDeviceType GetBindedTrackedObjectType(Hand handType);
  // Binds a tracked object in the library at once, on the caller's thread (not queued).
  static void SetTrackedObjectBindState(Hand handType, const std::string& serialNumber,
                                        OPTDeviceType deviceType);

  // BPose -> GCP_BPose, PPose -> GCP_PPose, VPose -> GCP_VPose, anything else GCP_Unknown.
  static CalibrationPose TransferPoseEnum(KOVA_Pose inputPose);

  // Clean state for tests: both flags false, no callbacks, default path recomputed on next use.
  static void ResetForTests();

 private:
  static GloveMod HandTypeToGloveMod(Hand handType);
  static OPTDeviceType SensorTypeToDeviceType(OpticalSensorType sensorType);
  static OpticalSensorType DeviceTypeToSensorType(OPTDeviceType deviceType);

  static inline bool isCalibratingBPose = false;
  static inline bool isCalibratingPPose = false;
  static inline std::optional<std::string> m_Path;  // computed on first use
  static inline const std::string m_Name = "/CalibrationData";
};

}  // namespace KOVA

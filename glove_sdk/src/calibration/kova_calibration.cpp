/*
 * Gives the application one place to start a calibration, follow its progress and read or set the
 * tracker bound to each hand. Calibration requests are queued on KOVA_Manager_Thread and return
 * without waiting for the result, while binding calls go straight to KOVA_Device. The B and P
 * poses also raise a flag at the start, which GetCalibrationProgress lowers once it sees 100. The
 * remaining methods translate between the application's enums and the library's.
 */
#include "glove_sdk/calibration/kova_calibration.h"

#include "engine/application.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/device/kova_type_conversion.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA {
namespace {
using Command = KOVA_Operate_Command::ECalibration_Command;
}

const std::string& KOVA_Calibration::DefaultPath() {
  if (!m_Path) m_Path = engine::Application::userAppDataPath() + "/KOVA";
  return *m_Path;
}

std::string KOVA_Calibration::DefaultPathAndName() {
  return DefaultPath() + m_Name;
}

void KOVA_Calibration::ResetCalibration() {
  KOVA_Manager_Thread::Instance().AddCalibrationCommand(Command::EPreCalibration);
}

// The flag is raised before the command is queued, so it is already set when the worker picks the
// command up. VPose has no flag, and other poses queue nothing.
void KOVA_Calibration::StartCalibration(KOVA_Pose pose) {
  switch (pose) {
    case KOVA_Pose::BPose:
      isCalibratingBPose = true;
      KOVA_Manager_Thread::Instance().AddCalibrationCommand(Command::EBCalibration);
      break;
    case KOVA_Pose::PPose:
      isCalibratingPPose = true;
      KOVA_Manager_Thread::Instance().AddCalibrationCommand(Command::EPCalibration);
      break;
    case KOVA_Pose::VPose:
      // Prepare first: the worker runs a batch in queue order.
      ResetCalibration();
      KOVA_Manager_Thread::Instance().AddCalibrationCommand(Command::EVCalibration);
      break;
    default:
      break;
  }
}

// The manager gives one percentage that does not depend on `pose`; the argument only selects which
// flag to lower at 100. A caller that stops polling at 99 leaves the flag up.
int KOVA_Calibration::GetCalibrationProgress(KOVA_Pose pose) {
  // Instance() always gives a manager, so there is no "no manager" case to answer 0 for.
  const int p = static_cast<int>(KOVA_Manager_Thread::Instance().Calibrationpercent());
  if (p == 100 && pose == KOVA_Pose::BPose) {
    isCalibratingBPose = false;
  } else if (p == 100 && pose == KOVA_Pose::PPose) {
    isCalibratingPPose = false;
  }
  return p;
}

std::optional<std::string> KOVA_Calibration::GetBindedTrackedObjectSerialNumber(Hand handType) {
  OpticalSensorType sensorType = OpticalSensorType::OST_Unknown;
  return KOVA_Device::GetOptiSensorBindState(HandTypeToGloveMod(handType), sensorType);
}

OPTDeviceType KOVA_Calibration::GetBindedTrackedObjectType(Hand handType) {
  OpticalSensorType sensorType = OpticalSensorType::OST_Unknown;
  // Called for its output argument only; the returned serial number is dropped. If the library
  // leaves sensorType alone, the OST_Unknown set above is what gets converted.
  KOVA_Device::GetOptiSensorBindState(HandTypeToGloveMod(handType), sensorType);
  return SensorTypeToDeviceType(sensorType);
}

void KOVA_Calibration::SetTrackedObjectBindState(Hand handType, const std::string& serialNumber,
                                                 OPTDeviceType deviceType) {
  KOVA_Device::SetOptiSensorBindState(HandTypeToGloveMod(handType), serialNumber,
                                      DeviceTypeToSensorType(deviceType));
}

CalibrationPose KOVA_Calibration::TransferPoseEnum(KOVA_Pose inputPose) {
  using P = CalibrationPose;
  // Indexed by the numeric value of KOVA_Pose, so the order must follow that enum: 0 gives
  // GCP_BPose, 1 gives GCP_PPose, 4 gives GCP_VPose, and 2 and 3 have no counterpart.
  static constexpr P kTable[5] = {P::GCP_BPose, P::GCP_PPose, P::GCP_Unknown, P::GCP_Unknown,
                                  P::GCP_VPose};
  const auto v = static_cast<int32_t>(inputPose);
  // Keeps a number cast into the enum from indexing outside the five entries.
  if (v < 0 || v > 4) return P::GCP_Unknown;
  return kTable[v];
}

GloveMod KOVA_Calibration::HandTypeToGloveMod(Hand handType) {
  switch (handType) {
    case Hand::LEFT:
      return GloveMod::GM_LeftGlove;
    case Hand::RIGHT:
      return GloveMod::GM_RightGlove;
  }
  return GloveMod::GM_Unknown;
}

OPTDeviceType KOVA_Calibration::SensorTypeToDeviceType(OpticalSensorType sensorType) {
  return ToOPTDeviceType(sensorType);
}

OpticalSensorType KOVA_Calibration::DeviceTypeToSensorType(OPTDeviceType deviceType) {
  return ToOpticalSensorType(deviceType);
}

void KOVA_Calibration::ResetForTests() {
  isCalibratingBPose = false;
  isCalibratingPPose = false;
  m_Path.reset();
  OnCalibrationComplete.Clear();
}

}  // namespace KOVA

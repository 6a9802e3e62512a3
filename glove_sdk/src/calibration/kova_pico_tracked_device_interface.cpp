/*
 * Queues the object's position and rotation as an optical sample on each update, under an identity
 * that OnStart picks from the hand, and listens for the end of calibration while enabled.
 */
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"

#include "engine/transform.h"
#include "glove_sdk/calibration/kova_data_transform.h"

namespace KOVA {

void KOVA_PicoTrackedDeviceInterface::OnStart() {
  if (handType == Hand::LEFT) {
    m_DeviceSerialNumber = kLeftIdentity;
  } else if (handType == Hand::RIGHT) {
    m_DeviceSerialNumber = kRightIdentity;
  }
}

void KOVA_PicoTrackedDeviceInterface::OnUpdate() {
  // Without an identity there is nothing to file the sample under, so updates before OnStart has
  // set one send nothing.
  if (!m_DeviceSerialNumber) return;
  const engine::Transform& t = transform();
  // The binding uses the VIVE tracker sensor type, so the samples say the same.
  KOVA_DataTransform::PushOpticalData(*m_DeviceSerialNumber, OPTDeviceType::HTC_VIVE_Tracker,
                                      t.position(), t.rotation());
}

void KOVA_PicoTrackedDeviceInterface::OnEnable() {
  KOVA_Calibration::OnCalibrationComplete.Add(
      this, &KOVA_PicoTrackedDeviceInterface::HandleCalibrationComplete);
}

void KOVA_PicoTrackedDeviceInterface::OnDisable() {
  // Must name the same object and method as the Add in OnEnable, so that the event keeps no
  // pointer to a disabled object.
  KOVA_Calibration::OnCalibrationComplete.Remove(
      this, &KOVA_PicoTrackedDeviceInterface::HandleCalibrationComplete);
}

}  // namespace KOVA

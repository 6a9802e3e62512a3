/*
 * Stores and returns one serial number and one device type per hand in static members, so the
 * instance methods for the device type work on the same process-wide state from whichever object
 * they are called.
 */
#include "calibration/device_info.h"

namespace KOVA {

void DeviceInfo::SetObjectSN(Hand handType, std::optional<std::string> serialNumber) {
  if (handType == Hand::LEFT) {
    leftSerialNumber = std::move(serialNumber);
  } else if (handType == Hand::RIGHT) {
    rightSerialNumber = std::move(serialNumber);
  }
}

// Hands out a reference to the static member itself: a later SetObjectSN or ResetForTests shows
// through it, so copy the value to keep it.
const std::optional<std::string>& DeviceInfo::GetObjectSN(Hand handType) {
  return handType == Hand::LEFT ? leftSerialNumber : rightSerialNumber;
}

void DeviceInfo::SetDeviceType(Hand handType, OPTDeviceType deviceType) {
  if (handType == Hand::LEFT) {
    leftDeviceType = deviceType;
  } else if (handType == Hand::RIGHT) {
    rightDeviceType = deviceType;
  }
}

OPTDeviceType DeviceInfo::GetDeviceType(Hand handType) const {
  return handType == Hand::LEFT ? leftDeviceType : rightDeviceType;
}

void DeviceInfo::ResetForTests() {
  leftSerialNumber.reset();
  rightSerialNumber.reset();
  leftDeviceType = OPTDeviceType::HTC_VIVE_Tracker;
  rightDeviceType = OPTDeviceType::HTC_VIVE_Tracker;
}

}  // namespace KOVA

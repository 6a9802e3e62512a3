// A second, process-wide copy of the binding values for code inside the glove module. Nothing in
// the application calls it.
#pragma once

#include <optional>
#include <string>

#include "kova_glove.h"

namespace KOVA {

class DeviceInfo {
 public:
  static inline std::optional<std::string> leftSerialNumber;
  static inline OPTDeviceType leftDeviceType = OPTDeviceType::HTC_VIVE_Tracker;
  static inline std::optional<std::string> rightSerialNumber;
  static inline OPTDeviceType rightDeviceType = OPTDeviceType::HTC_VIVE_Tracker;

  // Setters accept only LEFT and RIGHT; getters answer for the right glove for any other value.
  static void SetObjectSN(Hand handType, std::optional<std::string> serialNumber);
  static const std::optional<std::string>& GetObjectSN(Hand handType);
  void SetDeviceType(Hand handType, OPTDeviceType deviceType);
  OPTDeviceType GetDeviceType(Hand handType) const;

  static void ResetForTests();
};

}  // namespace KOVA

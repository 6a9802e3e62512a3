// Which tracked object (tracker or controller, named by its serial string) belongs to which
// glove, and the binding file "OpticalDeviceBindInfo.xml" that records it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "kova_glove.h"

namespace KOVA {

// One glove's binding; a value type.
struct KOVA_BindedObject {
  Hand HandType = Hand::LEFT;                         // which glove this entry is for
  std::optional<std::string> SerialNumber;            // bound object's identity; may be null
  OPTDeviceType DeviceType = OPTDeviceType::Unknown;  // kind of the bound object

  KOVA_BindedObject() = default;
  KOVA_BindedObject(Hand handType, std::optional<std::string> serialNumber,
                    OPTDeviceType deviceType)
      : HandType(handType), SerialNumber(std::move(serialNumber)), DeviceType(deviceType) {}

  friend bool operator==(const KOVA_BindedObject&, const KOVA_BindedObject&) = default;
};

// The binding record of both gloves. Setters accept only LEFT and RIGHT; getters answer for the
// right glove for every value other than LEFT.
class KOVA_BindInfo {
 public:
  KOVA_BindedObject Left{Hand::LEFT, std::nullopt, OPTDeviceType::Unknown};
  KOVA_BindedObject Right{Hand::RIGHT, std::nullopt, OPTDeviceType::Unknown};

  void SetObjectSN(Hand handType, std::optional<std::string> serialNumber);
  const std::optional<std::string>& GetObjectSN(Hand handType) const;
  void SetDeviceType(Hand handType, OPTDeviceType deviceType);
  OPTDeviceType GetDeviceType(Hand handType) const;

  friend bool operator==(const KOVA_BindInfo&, const KOVA_BindInfo&) = default;
};

// Process-wide binding state, used from the engine thread only (no locking).
class KOVA_BindInfoManager {
 public:
  // The binding record in memory; callers read and write it directly.
  static inline KOVA_BindInfo BindInfo{};

  static int LeftID() { return leftID; }
  static void SetLeftID(int value) { leftID = value; }
  static int RightID() { return rightID; }
  static void SetRightID(int value) { rightID = value; }
  static bool IsLeftGloveBinded() { return leftID != -1; }
  static bool IsRightGloveBinded() { return rightID != -1; }
  // The user's application-data folder followed by "/KOVA" (reported only; files go to
  // GetFilePath()).
  static const std::string& DefaultPath();

  // The persistent data folder followed by "/KOVA": where the binding file is written.
  static std::string GetFilePath();
  static bool IsGloveBinded(Hand handType);
  // Ordinal equality with the serial of that glove; two nulls are equal, null never equals a
  // string. Hands other than LEFT and RIGHT give false.
  static bool CheckDeviceBinded(Hand handType, const std::optional<std::string>& serialNumber);

  // Writes BindInfo to GetFilePath() + "/" + m_Name, creating the folder when missing. The file
  // is written beside the old one and renamed over it, so an interrupted or failed save leaves
  // the previous file whole. Throws std::filesystem::filesystem_error on file-system failures and
  // std::invalid_argument when the record cannot be written (an undefined enumeration value, a
  // serial that is not valid UTF-8 or holds characters XML cannot carry). The record in memory
  // is never changed.
  static void SaveItems();
  // Reads nothing and changes nothing; callers keep using the record in memory.
  static bool LoadItems(bool isForce);

  // Clean state for tests: default record, both IDs -1, default path recomputed on next use.
  static void ResetForTests();

 private:
  static inline int leftID = -1;
  static inline int rightID = -1;
  static inline std::optional<std::string> m_Path;  // computed on first use
  static inline const std::string m_Name = "OpticalDeviceBindInfo.xml";
};

// The binding file's exact bytes for a record: UTF-8 byte-order mark, XML declaration, one
// element per line indented by two spaces, fields in declaration order, enumerations by name,
// no SerialNumber element for a null serial. Throws std::invalid_argument as SaveItems does.
std::string SerializeBindInfo(const KOVA_BindInfo& info);

}  // namespace KOVA

/*
 * Turns the glove-to-tracker binding record into an XML document and replaces the file on disk
 * with it. SaveItems drives the path: SerializeBindInfo builds the whole text in memory,
 * AppendEntry writes one hand's element, and AppendEscapedText checks and escapes the serial
 * number. A record that cannot be expressed throws std::invalid_argument on the way, before the
 * disk is touched. The accessors work on the same in-memory record and treat a hand value other
 * than LEFT and RIGHT differently: setters ignore it, getters answer for the right side.
 */
#include "glove_sdk/calibration/kova_bind_info_manager.h"

#include <filesystem>
#include <stdexcept>

#include "atomic_file/atomic_file.h"
#include "engine/application.h"

namespace KOVA {
namespace {

// Gives the text written to the file, so changing a string changes the file format. A value
// outside the listed enumerators falls through to nullptr, which AppendEntry turns into an
// exception.
const char* HandName(Hand hand) {
  switch (hand) {
    case Hand::LEFT:
      return "LEFT";
    case Hand::RIGHT:
      return "RIGHT";
  }
  return nullptr;
}

const char* DeviceTypeName(OPTDeviceType type) {
  switch (type) {
    case OPTDeviceType::Unknown:
      return "Unknown";
    case OPTDeviceType::HTC_VIVE_Tracker:
      return "HTC_VIVE_Tracker";
    case OPTDeviceType::HTC_VIVE_Controller:
      return "HTC_VIVE_Controller";
    case OPTDeviceType::Pico_Neo3_Controller:
      return "Pico_Neo3_Controller";
  }
  return nullptr;
}

// Length of the UTF-8 sequence starting at s[i] that encodes a character XML 1.0 allows, or 0.
size_t ValidXmlCharLength(const std::string& s, size_t i) {
  // Goes through unsigned char because plain char may be signed, and a byte such as 0xC3 would
  // then compare as negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return (b0 >= 0x20 || b0 == '\t' || b0 == '\n' || b0 == '\r') ? 1 : 0;
  size_t len = 0;
  uint32_t cp = 0;
  // The lead byte's high bits give the length, its low bits the first part of the code point. For
  // C3 A9, 0xC3 gives length 2 and cp 3, and the loop below makes (3 << 6) | 0x29 = 0xE9. A stray
  // continuation byte (0x80 to 0xBF) or 0xF8 and above matches no pattern and is refused.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by sequence length, so the first two slots are fillers. C0 80 decodes to 0, below the
  // two-byte minimum of 0x80, and is refused as overlong.
  const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[len] || cp > 0x10FFFF) return 0;  // overlong or out of range
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;        // surrogates are not characters
  if (cp == 0xFFFE || cp == 0xFFFF) return 0;        // not allowed in XML
  return len;
}

// Works a whole character at a time, so the byte number in the error is where the bad sequence
// starts. On a throw, out keeps what was appended so far; SerializeBindInfo's local string is
// simply dropped.
void AppendEscapedText(std::string& out, const std::string& text, const char* side) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = ValidXmlCharLength(text, i);
    if (len == 0) {
      throw std::invalid_argument(std::string("binding file: the SerialNumber of ") + side +
                                  " is not valid UTF-8 or holds a character XML cannot carry "
                                  "(byte " +
                                  std::to_string(i) + ")");
    }
    // Comparing the first byte is enough: the bytes of a multi-byte UTF-8 sequence are all 0x80 or
    // higher and cannot equal these ASCII characters.
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '\r') {
      out += "&#xD;";  // a bare CR would be read back as a line feed
    } else {
      out.append(text, i, len);
    }
    i += len;
  }
}

// Both enum names are looked up before anything is appended, so a bad value throws with out
// unchanged. The element name also serves as the side named in error messages.
void AppendEntry(std::string& out, const char* element, const KOVA_BindedObject& entry) {
  const char* hand = HandName(entry.HandType);
  if (hand == nullptr) {
    throw std::invalid_argument(std::string("binding file: HandType ") +
                                std::to_string(static_cast<int32_t>(entry.HandType)) + " of " +
                                element + " is not a defined Hand value");
  }
  const char* device = DeviceTypeName(entry.DeviceType);
  if (device == nullptr) {
    throw std::invalid_argument(std::string("binding file: DeviceType ") +
                                std::to_string(static_cast<int32_t>(entry.DeviceType)) + " of " +
                                element + " is not a defined OPTDeviceType value");
  }
  out += "\n  <";
  out += element;
  out += ">\n    <HandType>";
  out += hand;
  out += "</HandType>";
  // Three states stay distinct in the file: no serial number writes no element, an empty one
  // writes an empty element, and any other writes its escaped text.
  if (entry.SerialNumber.has_value()) {
    if (entry.SerialNumber->empty()) {
      out += "\n    <SerialNumber />";
    } else {
      out += "\n    <SerialNumber>";
      AppendEscapedText(out, *entry.SerialNumber, element);
      out += "</SerialNumber>";
    }
  }
  out += "\n    <DeviceType>";
  out += device;
  out += "</DeviceType>\n  </";
  out += element;
  out += ">";
}

}  // namespace

// For LEFT or RIGHT, nullopt clears the stored serial number.
void KOVA_BindInfo::SetObjectSN(Hand handType, std::optional<std::string> serialNumber) {
  if (handType == Hand::LEFT) {
    Left.SerialNumber = std::move(serialNumber);
  } else if (handType == Hand::RIGHT) {
    Right.SerialNumber = std::move(serialNumber);
  }
}

// The reference points into this record, so a later SetObjectSN for that hand changes what it
// shows.
const std::optional<std::string>& KOVA_BindInfo::GetObjectSN(Hand handType) const {
  return handType == Hand::LEFT ? Left.SerialNumber : Right.SerialNumber;
}

void KOVA_BindInfo::SetDeviceType(Hand handType, OPTDeviceType deviceType) {
  if (handType == Hand::LEFT) {
    Left.DeviceType = deviceType;
  } else if (handType == Hand::RIGHT) {
    Right.DeviceType = deviceType;
  }
}

OPTDeviceType KOVA_BindInfo::GetDeviceType(Hand handType) const {
  return handType == Hand::LEFT ? Left.DeviceType : Right.DeviceType;
}

std::string SerializeBindInfo(const KOVA_BindInfo& info) {
  // The text opens with the UTF-8 byte order mark. Lines are separated by a single line feed, and
  // none follows the closing tag.
  std::string out = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KOVA_BindInfo>";
  AppendEntry(out, "Left", info.Left);
  AppendEntry(out, "Right", info.Right);
  out += "\n</KOVA_BindInfo>";
  return out;
}

const std::string& KOVA_BindInfoManager::DefaultPath() {
  // Computed on the first call and kept until ResetForTests, which also ends the life of the
  // returned reference. SaveItems does not use this folder; it writes under GetFilePath.
  if (!m_Path) m_Path = engine::Application::userAppDataPath() + "/KOVA";
  return *m_Path;
}

std::string KOVA_BindInfoManager::GetFilePath() {
  return engine::Application::persistentDataPath() + "/KOVA";
}

bool KOVA_BindInfoManager::IsGloveBinded(Hand handType) {
  return handType == Hand::LEFT ? IsLeftGloveBinded() : IsRightGloveBinded();
}

bool KOVA_BindInfoManager::CheckDeviceBinded(Hand handType,
                                             const std::optional<std::string>& serialNumber) {
  // std::optional's equality is exactly the rule wanted: two nulls equal, null never a string.
  switch (handType) {
    case Hand::LEFT:
      return serialNumber == BindInfo.Left.SerialNumber;
    case Hand::RIGHT:
      return serialNumber == BindInfo.Right.SerialNumber;
  }
  // Reached for a hand value other than LEFT and RIGHT, which matches no device, not even a null
  // serial number.
  return false;
}

void KOVA_BindInfoManager::SaveItems() {
  // Serialize first: a record that cannot be written must not touch the folder or the file.
  const std::string bytes = SerializeBindInfo(BindInfo);
  const std::filesystem::path folder = GetFilePath();
  // Creates missing parent folders as well. A failure throws std::filesystem::filesystem_error
  // before the replacement starts.
  if (!std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
  ReplaceFileAtomically(folder / m_Name, bytes);
}

bool KOVA_BindInfoManager::LoadItems(bool /*isForce*/) {
  return false;
}

// Resets memory only; a binding file already saved stays on disk.
void KOVA_BindInfoManager::ResetForTests() {
  BindInfo = KOVA_BindInfo{};
  leftID = -1;
  rightID = -1;
  m_Path.reset();
}

}  // namespace KOVA

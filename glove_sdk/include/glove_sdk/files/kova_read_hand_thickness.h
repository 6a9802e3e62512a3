// Reads the wearer's hand thickness from a text file and sends it to the glove library once
// the session is connected.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace KOVA {

// Scene component. The file holds one decimal number (surrounding white space allowed); it is
// read through the engine's file:// text request, which completes on a later frame.
class Kova_Read_Hand_Thickness : public engine::Component {
 public:
  // URL of the thickness file: on the headset "file:///storage/emulated/0/Download/Thickness.txt"
  // (its shared Download folder); elsewhere the URL set with SetReaderPath, by default
  // "file://" + <persistent data folder> + "/Thickness.txt", the folder made absolute and
  // percent-escaped.
  static std::string ReaderPath();
  static void SetReaderPath(std::string url);
  static void ResetReaderPathForTests();

  float Thickness = 0.2f;  // the value read (glove library units)
  bool isRead = false;     // a value was read and waits to be sent

  void OnWake() override;
  void OnUpdate() override;

  // Starts the file read again.
  void LoadByWWW();

 private:
  engine::Routine DoLoadByWWW();

  static inline std::optional<std::string> readerPath_;  // unset: the platform default
};

}  // namespace KOVA

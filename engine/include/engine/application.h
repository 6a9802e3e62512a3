#pragma once

#include <string>

namespace engine {

// Process-wide application settings. Thread-safe: any thread may read and write.
class Application {
 public:
  // Folder for the application's own persistent files (calibration data, the log file).
  // Default: <user data dir>/kova_glove, where the user data dir is $XDG_DATA_HOME, else
  // $HOME/.local/share, else the system's temporary folder.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // The user's application-data folder (default: the user data dir itself).
  static std::string userAppDataPath();
  static void SetUserAppDataPath(std::string path);

  // True while the application runs (the headless engine is always playing unless told not).
  static bool isPlaying();
  static void SetPlaying(bool playing);
  // Keep running while the window is not focused.
  static bool runInBackground();
  static void SetRunInBackground(bool run);

  // Tests: back to the defaults.
  static void ResetForTests();
};

}  // namespace engine

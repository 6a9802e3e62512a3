/*
 * Keeps a few process-wide settings, two folder paths and two flags, in one shared AppState. Each
 * accessor locks its mutex for the whole call and returns by value, so calls may come from
 * different threads. A path is worked out from the environment on its first read, unless a setter
 * has stored one before, and then stays as it is until it is set again or reset.
 */
#include "engine/application.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine {
namespace {

struct AppState {
  std::mutex mutex;                               // guards everything below
  std::optional<std::string> persistentDataPath;  // unset: the default
  std::optional<std::string> userAppDataPath;
  bool playing = true;
  bool runInBackground = false;
};

AppState& State() {
  static AppState* state = new AppState;  // never destroyed (used from worker threads)
  return *state;
}

// $XDG_DATA_HOME, else $HOME/.local/share, else the temporary folder. Called under the lock.
std::string UserDataDir() {
  // Only an absolute value counts: an empty or relative XDG_DATA_HOME falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/share";
  }
  // With an error_code the lookup reports failure instead of throwing, and "/tmp" is returned.
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : tmp.string();
}

}  // namespace

std::string Application::persistentDataPath() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Not made here: a folder is made by what first writes a file into it.
  if (!s.persistentDataPath) s.persistentDataPath = UserDataDir() + "/kova_glove";
  // Copied while the lock is held, so a later set cannot change what the caller got.
  return *s.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Any string counts as set, even an empty one, and the default is then not computed.
  s.persistentDataPath = std::move(path);
}

std::string Application::userAppDataPath() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.userAppDataPath) s.userAppDataPath = UserDataDir();
  return *s.userAppDataPath;
}

void Application::SetUserAppDataPath(std::string path) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.userAppDataPath = std::move(path);
}

bool Application::isPlaying() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.playing;
}

void Application::SetPlaying(bool playing) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.playing = playing;
}

bool Application::runInBackground() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.runInBackground;
}

void Application::SetRunInBackground(bool run) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.runInBackground = run;
}

void Application::ResetForTests() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Unset again, so the next read consults the environment anew.
  s.persistentDataPath.reset();
  s.userAppDataPath.reset();
  s.playing = true;
  s.runInBackground = false;
}

}  // namespace engine

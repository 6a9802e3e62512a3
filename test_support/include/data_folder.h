// The data folder of one test: a fresh scratch folder made the engine's persistent and user data
// path, kept from a fixture's SetUp to its TearDown.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/application.h"
#include "scratch_folder.h"

namespace kova_test {

namespace detail {
inline std::unique_ptr<ScratchFolder>& CurrentDataFolder() {
  static std::unique_ptr<ScratchFolder> folder;
  return folder;
}
}  // namespace detail

// The folder of the last UseFreshDataFolder, or an empty path.
inline std::filesystem::path DataFolder() {
  const auto& folder = detail::CurrentDataFolder();
  return folder ? folder->path() : std::filesystem::path();
}

// Removes the data folder of the test that ran last (the data paths are left as they are).
inline void RemoveDataFolder() {
  detail::CurrentDataFolder().reset();
}

// A new empty folder, made the persistent and the user data path; replaces the last one.
inline std::filesystem::path UseFreshDataFolder(const std::string& label = "data") {
  RemoveDataFolder();
  detail::CurrentDataFolder() = std::make_unique<ScratchFolder>(label);
  const std::string path = DataFolder().string();
  engine::Application::SetPersistentDataPath(path);
  engine::Application::SetUserAppDataPath(path);
  return DataFolder();
}

}  // namespace kova_test

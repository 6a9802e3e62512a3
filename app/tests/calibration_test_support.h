// Set-up shared by the tests that run the scene "Calibration" on the simulated glove library:
// a clean session and simulator, a data folder of the test's own, and the scene's test options.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/calibration_scene.h"
#include "engine/application.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"

namespace calibration_test {

// The session's process-wide parts (manager, calibration service, bind table) and the
// simulator back to a clean start.
inline void ResetSession() {
  KOVA::KOVA_Manager_Thread::ResetForTests();
  KOVA::KOVA_Calibration::ResetForTests();
  KOVA::KOVA_BindInfoManager::ResetForTests();
  kovaSim_Reset();
}

// An empty folder "<prefix><pid>_<test name>" in the temporary directory, made the persistent
// and the user data path.
inline std::filesystem::path UseFreshDataFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (prefix + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::Application::SetPersistentDataPath(folder.string());
  engine::Application::SetUserAppDataPath(folder.string());
  return folder;
}

// After a test: the session and the simulator reset, the data paths back to their defaults and
// the test's folder removed.
inline void EndSession(const std::filesystem::path& folder) {
  KOVA::KOVA_Manager_Thread::ResetForTests();
  KOVA::KOVA_Calibration::ResetForTests();
  kovaSim_Reset();
  engine::Application::ResetForTests();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The scene as the tests build it: no thickness file is read and no log file written.
inline kova_app::CalibrationSceneOptions SceneOptions() {
  kova_app::CalibrationSceneOptions options;
  options.readThicknessFile = false;
  options.writeLog = false;
  return options;
}

}  // namespace calibration_test

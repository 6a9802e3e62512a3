// Set-up shared by the tests that run the scene "Calibration" on the simulated glove library:
// a clean session and simulator, a data folder of the test's own, and the scene's test options.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes/calibration_scene.h"
#include "data_folder.h"
#include "engine/application.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_session_support.h"
#include "kova_sim_control.h"

namespace calibration_test {

// The session's process-wide parts (manager, calibration service, bind table) and the
// simulator back to a clean start.
inline void ResetSession() {
  kova_test::ResetGloveSession();
  kovaSim_Reset();
}

// An empty folder of the test's own (its name begins with `prefix` and the test's name), made
// the persistent and the user data path.
inline std::filesystem::path UseFreshDataFolder(const std::string& prefix) {
  return kova_test::UseFreshDataFolder(
      prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// After a test: the session and the simulator reset, the data paths back to their defaults and
// the test's folder (the one UseFreshDataFolder made) removed.
inline void EndSession([[maybe_unused]] const std::filesystem::path& folder) {
  KOVA::KOVA_Manager_Thread::ResetForTests();
  KOVA::KOVA_Calibration::ResetForTests();
  kovaSim_Reset();
  engine::Application::ResetForTests();
  kova_test::RemoveDataFolder();
}

// Whether the glove session exists and its dongle is connected (it never creates the session).
inline bool SessionConnected() {
  auto* m = KOVA::KOVA_Manager_Thread::Existing();
  return m != nullptr && m->IsConected();
}

// The scene as the tests build it: no thickness file is read and no log file written.
inline kova_app::CalibrationSceneOptions SceneOptions() {
  kova_app::CalibrationSceneOptions options;
  options.readThicknessFile = false;
  options.writeLog = false;
  return options;
}

}  // namespace calibration_test

// Loading "TableScene_1" after "Calibration": the glove host and its session carry over.
#include <gtest/gtest.h>

#include <optional>

#include "app/scenarios/scenario_runner.h"
#include "app/scenes/calibration_scene.h"
#include "app/scenes/table_scene.h"
#include "calibration_test_support.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "sim_support.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

// Runs two scenes one after the other in a single world. Each registration callback copies its
// scene into a local, so the checks can still read the calibration scene's references once the
// table has replaced it. The session must connect before the second load, because the host and
// worker count noted in between are what the later checks compare against.
TEST(TableSceneLoad, TheCalibrationScenesHostCarriesTheSessionIntoTheTable) {
  calibration_test::ResetSession();
  const auto folder = calibration_test::UseFreshDataFolder("table_load_");
  kova_test::ResetQuietSimulator();
  kovaSim_SetAutoFrames(1);
  {
    engine::World world;
    world.SetFixedFrameTime(1.0f / 90.0f);
    kova_app::CalibrationScene calibration;
    kova_app::TableScene table;
    kova_app::RegisterCalibrationScene(
        world, calibration_test::SceneOptions(),
        [&](const kova_app::CalibrationScene& s) { calibration = s; });
    kova_app::TableSceneOptions options;
    options.writeLog = false;
    kova_app::RegisterTableScene(world, options, [&](const kova_app::TableScene& s) { table = s; });
    world.LoadScene(kova_app::kCalibrationSceneName);
    world.Frame();
    kova_app::ScenarioDriver driver(world, kova_app::SimulatorLink::Open());
    ASSERT_TRUE(driver.FramesUntil(calibration_test::SessionConnected, 10.0f));
    // Kept as a raw pointer only to compare identity after the load: an equal address means the
    // host was not rebuilt.
    engine::GameObject* host = calibration.host.get();
    // Read before the load, so that a higher count afterwards shows the worker's loop still
    // turning.
    const uint64_t cycles = KOVA::KOVA_Manager_Thread::Instance().WorkerCycles();

    world.LoadScene(kova_app::kTableSceneName);
    driver.Run(0.5f);
    EXPECT_EQ(table.host.get(), host);
    // Matching the pointer alone would not reveal a second host created beside the carried one;
    // the count does.
    EXPECT_EQ(world.FindObjectsOfType<KOVA::Kova_Thread_Behaviour>(true).size(), 1u);
    EXPECT_FALSE(calibration.menu) << "the calibration scene's objects are gone";
    EXPECT_TRUE(calibration_test::SessionConnected());
    EXPECT_GT(KOVA::KOVA_Manager_Thread::Instance().WorkerCycles(), cycles)
        << "the same worker runs on";
    // The table is live: its items rest on it.
    ASSERT_NE(table.Item(kova_app::kCube5), nullptr);
    EXPECT_EQ(table.Item(kova_app::kCube5)->state, Kova_Interaction_Core::E_Object_State::EStatic);
  }
  // These resets wait until the block above has closed, so the world and its scenes are destroyed
  // before the shared interaction state is cleared.
  Kova_Interaction_Core::Kova_Interaction_Message::ResetForTests();
  Kova_Interaction_Core::Kova_Interaction_Object_Manager::ResetForTests();
  calibration_test::EndSession(folder);
}

}  // namespace

// The scene "TableScene_1" on the simulated gloves for end-to-end interaction tests: a clean
// session and simulator with a manual clock, the scene loaded and connected, the hand puppeteer
// on its hands, and the application events recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/table_scene.h"
#include "calibration_test_support.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_hand_palm.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "sim_support.h"

namespace table_test {

using namespace Kova_Interaction_Core;
using kova_app::HandEventOf;
using kova_app::ObjectEventOf;
using kova_puppet::Side;

constexpr float kFrameTime = 1.0f / 90.0f;

class TableSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    kova_test::ResetQuietSimulator();
    kovaSim_SetAutoFrames(1);
    folder_ = calibration_test::UseFreshDataFolder("table_");
    Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Object_Manager::ResetForTests();
    world.SetFixedFrameTime(kFrameTime);
    kova_app::TableSceneOptions options;
    options.writeLog = false;
    Configure(options);
    kova_app::RegisterTableScene(world, options,
                                 [this](const kova_app::TableScene& s) { scene = s; });
    world.LoadScene(kova_app::kTableSceneName);
    world.Frame();
    driver.emplace(world, kova_app::SimulatorLink::Open(), kFrameTime);
    ASSERT_TRUE(driver->FramesUntil(calibration_test::SessionConnected, 10.0f))
        << "the simulated dongle never connected";
    stage = std::make_unique<kova_app::TableStage>(world, *driver, scene);
    // The hands at rest for a moment: the items settle on the table.
    driver->Run(0.5f);
    recorder.Listen([this] { return world.time().sinceStart(); });
  }
  void TearDown() override {
    recorder.Stop();
    stage.reset();
    Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Object_Manager::ResetForTests();
    calibration_test::EndSession(folder_);
  }

  // A fixture's changes to the scene it loads.
  virtual void Configure(kova_app::TableSceneOptions& options) { (void)options; }

  kova_puppet::HandPuppeteer& puppeteer() { return stage->puppeteer(); }
  kova_puppet::PuppetPlayer& player() { return stage->player(); }
  Kova_Glove_Interaction_Item& Item(int32_t id) { return *scene.Item(id); }
  glm::vec3 PositionOf(int32_t id) { return scene.ItemObject(id)->transform().position(); }

  engine::World world;
  kova_app::TableScene scene;
  std::optional<kova_app::ScenarioDriver> driver;
  std::unique_ptr<kova_app::TableStage> stage;
  kova_app::TableEventRecorder recorder;
  std::vector<kova_app::TableEvent>& events = recorder.events;

 private:
  std::filesystem::path folder_;
};

// The table scene with the interaction layer's steady-grasp setting as the test's parameter
// (false: the rules as written), set before the scene loads and cleared after it.
class SteadySettingTest : public TableSceneTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SetSteadyGrasp(GetParam());
    TableSceneTest::SetUp();
  }
  void TearDown() override {
    TableSceneTest::TearDown();
    SetSteadyGrasp(false);
  }
};

}  // namespace table_test

// The number keys switch between "Calibration" and "TableScene_1" on the simulated gloves: the
// session and its host survive, the old scene's objects do not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/calibration_scene.h"
#include "app/scenes/table_scene.h"
#include "calibration_test_support.h"
#include "engine/input.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "interaction_sdk/ui/kova_interaction_scene_manager.h"
#include "sim_support.h"

namespace {

using namespace Kova_Interaction_Core;

// Walks one engine world through three key-driven scene loads and compares what exists before and
// after each. The fixture clears shared state, registers both scenes, loads Calibration and waits
// until the simulated session is connected. The test then taps keys on an input source it shares
// with the world, lets the driver run the frames, and checks objects, host, manager and start
// count against what it held earlier.
constexpr float kFrameTime = 1.0f / 90.0f;

class SceneSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    kova_test::ResetQuietSimulator();
    kovaSim_SetAutoFrames(1);
    folder_ = calibration_test::UseFreshDataFolder("switch_");
    ResetInteraction();
    world.SetFixedFrameTime(kFrameTime);
    world.SetInputSource(keys);
    kova_app::RegisterCalibrationScene(world, calibration_test::SceneOptions());
    kova_app::TableSceneOptions table;
    table.writeLog = false;
    kova_app::RegisterTableScene(world, table,
                                 [this](const kova_app::TableScene& s) { tableScene = s; });
    world.LoadScene(kova_app::kCalibrationSceneName);
    world.Frame();
    driver.emplace(world, kova_app::SimulatorLink::Open(), kFrameTime);
    ASSERT_TRUE(driver->FramesUntil(calibration_test::SessionConnected, 10.0f))
        << "the simulated dongle never connected";
  }
  void TearDown() override {
    ResetInteraction();
    calibration_test::EndSession(folder_);
  }
  static void ResetInteraction() {
    Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Object_Manager::ResetForTests();
    Kova_Interaction_Simple_Object_Manager::ResetForTests();
    KovaInteractionSceneManager::ResetForTests();
  }

  // Presses `key` and gives the load and the new scene's first frames time to happen.
  void Press(engine::Key key) {
    keys->TapKey(key);
    // At 1/90 s a frame this is about 27 frames. The tap has to come first, because these are the
    // frames in which the world can react to it.
    driver->Run(0.3f);
  }

  // Hands out refs rather than raw pointers: an object destroyed by a later load then reads as
  // null from get() instead of leaving a dangling pointer.
  std::vector<engine::Ref<engine::GameObject>> AllObjects() const {
    std::vector<engine::Ref<engine::GameObject>> all;
    for (engine::GameObject* o : world.objects(true)) all.emplace_back(o);
    return all;
  }

  engine::World world;
  kova_app::TableScene tableScene;  // the last table built
  std::shared_ptr<engine::ManualInputSource> keys = std::make_shared<engine::ManualInputSource>();
  std::optional<kova_app::ScenarioDriver> driver;

 private:
  std::filesystem::path folder_;
};

TEST_F(SceneSwitch, TwoThenOneThenTwoKeepsTheSessionAndDropsTheOldScenes) {
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  auto* host = world.FindObjectOfType<KOVA::Kova_Thread_Behaviour>(true);
  ASSERT_NE(host, nullptr);
  const engine::Ref<engine::GameObject> hostObject = &host->gameObject();

  struct Step {
    engine::Key key;
    const char* scene;
  };
  // The first step asks for the scene that is already active, so its name proves nothing there.
  // The check on surviving objects does: without a reload, the old scene's ordinary objects would
  // still be alive and fail it.
  const Step steps[] = {{engine::Key::kAlpha2, kova_app::kCalibrationSceneName},
                        {engine::Key::kKeypad1, kova_app::kTableSceneName},
                        {engine::Key::kAlpha2, kova_app::kCalibrationSceneName}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scene);
    const std::vector<engine::Ref<engine::GameObject>> before = AllObjects();
    Press(step.key);
    EXPECT_EQ(world.activeSceneName(), step.scene);
    for (const auto& ref : before) {
      // A null ref is an object that went with its scene. Whatever is left must be marked to
      // outlive loads.
      if (engine::GameObject* o = ref.get()) {
        EXPECT_TRUE(o->keepAcrossLoads()) << o->name() << " of the old scene survived";
      }
    }
    EXPECT_EQ(KOVA::KOVA_Manager_Thread::Existing(), manager);
    EXPECT_TRUE(manager->IsConected());
    EXPECT_EQ(world.FindObjectsOfType<KOVA::Kova_Thread_Behaviour>(true).size(), 1u);
    // The count of one rules out a second host brought in by the new scene; this identity check
    // rules out a replacement for the first.
    EXPECT_EQ(hostObject.get(),
              &world.FindObjectOfType<KOVA::Kova_Thread_Behaviour>(true)->gameObject());
    EXPECT_EQ(world.FindObjectsOfType<KovaInteractionSceneManager>(true).size(), 1u);
    KovaSimSettings settings{};
    kovaSim_GetSettings(&settings);
    EXPECT_EQ(settings.startCount, 1) << "the dongle was started again";
  }
  // The table's interaction parts were built and then went with their scene.
  EXPECT_EQ(KovaInteractionManager::Instance(), nullptr);
  // The last step ended in Calibration, so both static accessors must have let go of the table's
  // managers.
  EXPECT_EQ(Kova_Interaction_Simple_Object_Manager::GetObjectManager(), nullptr);
}

// Key 2 while the puppeteer feels a pose on the table's hand: the hand goes with its scene in
// the middle of the wait, and the scripted run goes on in "Calibration" without it.
TEST_F(SceneSwitch, TwoDuringAScriptedTableRunLeavesTheTableAndTheRunGoesOn) {
  using kova_puppet::Side;
  Press(engine::Key::kAlpha1);
  ASSERT_EQ(world.activeSceneName(), kova_app::kTableSceneName);
  kova_app::TableStage stage(world, *driver, tableScene);
  driver->Run(0.5f);
  const kova_puppet::Target cube = stage.SeenTargetOf(kova_app::kCube5);
  int frames = 0;
  driver->beforeFrame = [&](const engine::World&) {
    if (++frames == 5) keys->TapKey(engine::Key::kAlpha2);
  };
  stage.player().Play(Side::kLeft, stage.puppeteer().PinchCarryPutDown(
                                       Side::kLeft, cube, {0.f, 0.2f, 0.f}, {0.f, 0.f, 0.3f}));
  EXPECT_EQ(world.activeSceneName(), kova_app::kCalibrationSceneName);
  EXPECT_LT(frames, 20) << "the wait for the pose went on after its hand was gone";
  driver->beforeFrame = nullptr;
  EXPECT_TRUE(stage.PlayToEnd(30.0f));
  EXPECT_TRUE(KOVA::KOVA_Manager_Thread::Existing()->IsConected());

  // Back on a new table the same stage feels the new hand, as a stage made for it does: nothing
  // of the vanished hand was kept.
  Press(engine::Key::kAlpha1);
  ASSERT_EQ(world.activeSceneName(), kova_app::kTableSceneName);
  const KovaSimHandPose fist = stage.simulator().Shape(KOVA_SIM_SHAPE_FIST);
  const kova_puppet::ShapePoints felt = stage.Feel(Side::kLeft, fist);
  kova_app::TableStage fresh(world, *driver, tableScene);
  const kova_puppet::ShapePoints expected = fresh.Feel(Side::kLeft, fist);
  for (int f = 0; f < 5; ++f) {
    EXPECT_GT(glm::length(expected.tip[f]), 0.02f) << "finger " << f;
    EXPECT_NEAR(glm::distance(felt.tip[f], expected.tip[f]), 0.f, 1e-4f) << "finger " << f;
  }
}

// Key 2 while the table scenario's ray step feels where the ray sits on the pointing hand: the
// ray and its button go with the table, the step fails for want of them, and the run ends.
TEST_F(SceneSwitch, TwoDuringTheScenariosRayStepEndsThatStepWithoutTheTable) {
  std::ostringstream out, err;
  kova_app::ScenarioLog log(err, false);
  kova_app::ProgressLines progress(out);
  kova_app::TableScenarioOptions options;
  options.traceFile = (std::filesystem::temp_directory_path() / "switch_ray_trace.jsonl").string();
  double rayStepAt = -1.0;
  bool pressed = false;
  options.onFrameStart = [&](const engine::World& w) {
    if (pressed) return;
    if (rayStepAt < 0.0 && out.str().find("--- ray button ---") != std::string::npos) {
      rayStepAt = w.time().sinceStart();
    }
    // The table loads and settles for a second; the feel of the ray follows for 0.6 s.
    if (rayStepAt >= 0.0 && w.time().sinceStart() - rayStepAt > 1.35) {
      keys->TapKey(engine::Key::kAlpha2);
      pressed = true;
    }
  };
  const int status = kova_app::RunTableScenarioIn(
      world, *driver, log, progress, kova_app::SimulatorLink::Open(), options, out, err);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(status, 1) << out.str() << err.str();
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("\nray button +FAILED"));
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("\nhand-over +ok "));
  EXPECT_EQ(world.activeSceneName(), kova_app::kCalibrationSceneName);
  EXPECT_TRUE(KOVA::KOVA_Manager_Thread::Existing()->IsConected());
  std::filesystem::remove(options.traceFile);
}

}  // namespace

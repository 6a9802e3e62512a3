#include "app/scenarios/tour_scenario.h"

#include <iostream>
#include <memory>

#include "app/scenarios/calibration_scenario.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenes/table_scene.h"
#include "engine/application.h"
#include "engine/input.h"

namespace kova_app {

namespace {
constexpr const char* kTableScene = "TableScene_1";
}  // namespace

void AddTourCommand(CommandLine& line) {
  AddCalibrationCommand(
      line, "tour",
      "both scenes: the calibration, then key 1 and every interaction on the table (the "
      "calibration's options)",
      [](engine::World& world, ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress,
         const SimulatorLink& link) {
        TableScenarioOptions table;
        table.frameTime = driver.frameTime();
        table.traceFile = engine::Application::persistentDataPath() + "/table_trace.jsonl";
        // The table scene must be known to the world before the key asks for it; the table
        // scenario registers it again when it starts, which replaces the same builder.
        auto keys = std::make_shared<engine::ManualInputSource>();
        world.SetInputSource(keys);
        RegisterTableScene(world);
        progress.Line() << "key 1: to the scene \"" << kTableScene << "\"\n";
        keys->TapKey(engine::Key::kAlpha1);
        if (!driver.FramesUntil([&] { return world.activeSceneName() == kTableScene; }, 2.0f)) {
          std::cerr << "kova_app: key 1 did not switch to the scene \"" << kTableScene << "\"\n";
          return 1;
        }
        return RunTableScenarioIn(world, driver, log, progress, link, table, std::cout, std::cerr);
      },
      {"table_trace.jsonl"});
}

}  // namespace kova_app

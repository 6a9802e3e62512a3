// The built-in table scenario of kova_app: the scene "TableScene_1" with the simulated gloves,
// every interaction performed by the hand puppeteer, printed the way the user would see it, with
// the application events written as JSON lines and a summary at the end.
#pragma once

#include <iosfwd>
#include <string>

#include "app/scenario_runner.h"

namespace kova_app {

struct TableScenarioOptions {
  float frameTime = 1.0f / 90.0f;  // seconds per frame
  std::string traceFile;           // JSON lines of the application events
  bool verbose = false;            // the engine's information lines too
};

// Runs the scenario; returns 0 when every step gave its expected events, 1 naming the failing
// steps otherwise.
int RunTableScenario(const TableScenarioOptions& options, std::ostream& out, std::ostream& err);

// The same in a world that is already running (the tour, after the calibration): the scene
// "TableScene_1" is registered there and loaded for each step.
int RunTableScenarioIn(engine::World& world, ScenarioDriver& driver, ScenarioLog& log,
                       ProgressLines& progress, const SimulatorLink& link,
                       const TableScenarioOptions& options, std::ostream& out, std::ostream& err);

// The subcommand "table [--frame-time S] [--trace FILE] [--data-dir DIR] [--verbose]". The trace
// goes to FILE, by default "table_trace.jsonl" in the data folder.
int TableScenarioMain(int argc, char** argv);

}  // namespace kova_app

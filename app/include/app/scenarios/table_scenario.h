// The built-in table scenario of kova_app: the scene "TableScene_1" with the simulated gloves,
// every interaction performed by the hand puppeteer, printed the way the user would see it, with
// the application events written as JSON lines and a summary at the end.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/scenarios/scenario_runner.h"
#include "app/scenes/table_scene.h"
#include "engine/world.h"

namespace kova_app {

// Told at the end of each step ("pinch, carry and put down", ...) with the scene as it stands:
// pictures of the view hang here.
using TableStepObserver =
    std::function<void(const std::string& step, const engine::World&, const TableScene&)>;
using TableFrameObserver = std::function<void(const engine::World&, const TableScene&)>;

// What a run shows of itself as it goes: each step's start (its table loaded, the hands about to
// play), every frame, each step's end. Any may be empty.
struct TableWatch {
  TableStepObserver onStepStart;
  TableFrameObserver onFrame;
  TableStepObserver onStep;
  // Told once the run is over; false (and `error` set) when what it wrote could not be
  // finished.
  std::function<bool(std::string* error)> onEnd;
};

// What the command line asks to see: pictures of each interaction's moments into one folder, a
// video of each interaction and of the whole run into another, colliders drawn or not.
struct TablePictureRequest {
  std::string picturesFolder, videoFolder;
  bool colliders = false;
};
// Makes the watch that writes them; empty (and `error` set) when it cannot. The program sets it
// when it is built with the viewer.
using TablePictureHookFactory =
    std::function<std::optional<TableWatch>(const TablePictureRequest&, std::string* error)>;
void SetTablePictureHookFactory(TablePictureHookFactory factory);

struct TableScenarioOptions {
  float frameTime = 1.0f / 90.0f;  // seconds per frame
  std::string traceFile;           // JSON lines of the application events
  bool verbose = false;            // the log's information and diagnostic lines too
  bool writeLog = true;            // the engine log copied into the data folder's log file
  std::string only;                // one interaction by its short name ("pinch"); all when empty
  TableStepObserver onStep;        // optional
  TableStepObserver onStepStart;   // optional: a step's table is loaded, its hands about to play
  // Called after each frame (a window playing the run draws here); optional.
  std::function<void(const engine::World&, const TableScene&)> onFrame;
  // Asked before each frame: when it holds the run ends after the frame in progress, with the
  // steps that finished in the summary and the trace (marked incomplete); optional.
  std::function<bool()> stopRequested;
  // Called before each frame; optional.
  std::function<void(const engine::World&)> onFrameStart;
};

// Runs the scenario; returns 0 when every step gave its expected events, 1 naming the failing
// steps otherwise, 130 when it was stopped. The trace file holds one JSON line per event and
// ends with the line {"complete":true}, or {"complete":false} when the run was stopped.
int RunTableScenario(const TableScenarioOptions& options, std::ostream& out, std::ostream& err);

// The same in a world that is already running (the tour, after the calibration): the scene
// "TableScene_1" is registered there and loaded for each step.
int RunTableScenarioIn(engine::World& world, ScenarioDriver& driver, ScenarioLog& log,
                       ProgressLines& progress, const SimulatorLink& link,
                       const TableScenarioOptions& options, std::ostream& out, std::ostream& err);

class CommandLine;

// The subcommand "table" ([--frame-time S] [--only NAME] [--trace FILE] [--data-dir DIR]
// [--verbose]
// [--pictures DIR]). The trace goes to FILE, by default "table_trace.jsonl" in the data folder.
void AddTableCommand(CommandLine& line);

}  // namespace kova_app

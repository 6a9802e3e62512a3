// The table scenario: each interaction in turn on a freshly loaded table.
#include "app/table_scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "app/table_events.h"
#include "app/table_scene.h"
#include "app/table_stage.h"
#include "engine/application.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "table_run.h"

namespace kova_app {

// Plays the table scenario and turns its outcome into text and an exit code. TableScenarioMain
// reads the arguments, sets the data folder and, if pictures are wanted, asks the picture factory
// for a step hook. RunTableScenario then opens the simulator link and builds the world and driver;
// RunTableScenarioIn plays the run in them, writes the trace and prints the result table. The
// picture factory is shared by the whole process, so SetTablePictureHookFactory has to be called
// before a command line with --pictures is handled.
int RunTableScenario(const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  ScenarioLog log(err, options.verbose);
  SimulatorLink link;
  if (!OpenScenarioLink(kTableSceneName, options.frameTime, out, err, link)) return 1;
  engine::World world;
  ScenarioDriver driver(world, link, options.frameTime);
  ProgressLines progress(out);
  return RunTableScenarioIn(world, driver, log, progress, link, options, out, err);
}

// Works in a world and driver that the caller owns and that outlive the TableRun made here. No
// default is filled in for options.traceFile, so the caller has to give one.
int RunTableScenarioIn(engine::World& world, ScenarioDriver& driver, ScenarioLog& log,
                       ProgressLines& progress, const SimulatorLink& link,
                       const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  TableRun run(driver, log, progress, err, world, link);
  run.onStep = options.onStep;
  if (options.onFrame) {
    driver.afterFrame = [&run, &options](const engine::World& w) {
      options.onFrame(w, run.scene());
    };
  }
  const bool passed = run.Run();
  // The hook refers to `run`, which ends with this function while the driver lives on in the
  // caller, so it must not stay installed.
  driver.afterFrame = nullptr;

  // The trace is written for a failed run too, and a file that cannot be opened still leaves the
  // result table to be printed.
  std::ofstream trace(options.traceFile, std::ios::trunc);
  if (!trace) {
    err << "kova_app: cannot write the trace file " << options.traceFile << '\n';
  } else {
    for (const TableEvent& e : run.trace) trace << ToJsonLine(e) << '\n';
    out << "trace: " << run.trace.size() << " events written to " << options.traceFile << '\n';
  }

  out << "\n"
      << std::left << std::setw(28) << "interaction" << std::setw(10) << "result" << std::setw(8)
      << "events"
      << "time (s)\n";
  std::string failed;
  for (const StepResult& r : run.results) {
    out << std::left << std::setw(28) << r.name << std::setw(10) << (r.passed ? "ok" : "FAILED")
        << std::setw(8) << r.events << std::fixed << std::setprecision(2) << r.seconds
        << std::defaultfloat << '\n';
    if (!r.passed) failed += "  " + r.name + ": " + r.why + '\n';
  }
  // A trace that could not be written fails the scenario even when the run passed.
  if (!passed || !trace) {
    err << "kova_app: the table scenario failed:\n" << failed;
    return 1;
  }
  out << "every interaction gave its expected events\n";
  return 0;
}

namespace {

TablePictureHookFactory& TablePictureHooks() {
  // A static inside a function is built on first use, so another source file can set the factory
  // during its own static initialisation.
  static TablePictureHookFactory factory;
  return factory;
}

}  // namespace

void SetTablePictureHookFactory(TablePictureHookFactory factory) {
  TablePictureHooks() = std::move(factory);
}

int TableScenarioMain(int argc, char** argv) {
  TableScenarioOptions options;
  std::string dataFolder, picturesFolder;
  const char* usage =
      "usage: table [--frame-time S] [--trace FILE] [--data-dir DIR] [--verbose] "
      "[--pictures DIR]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the value and moves i past it; if that is missing or empty, i and
    // target stay as they were.
    auto text = [&](std::string& target) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      target = argv[++i];
      return true;
    };
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--frame-time") {
      std::string v;
      char* end = nullptr;
      const float f = text(v) ? std::strtof(v.c_str(), &end) : 0.0f;
      // `end` stays null when no value was taken, so that test comes before *end. "0.02s" fails on
      // the s left at *end, and isfinite catches "nan", for which both range comparisons are
      // false.
      if (end == nullptr || *end != '\0' || !std::isfinite(f) || f <= 0.0f || f > 0.1f) {
        std::cerr << "table: --frame-time needs a number of seconds above 0 and at most 0.1\n";
        return 2;
      }
      options.frameTime = f;
    } else if (arg == "--trace") {
      if (!text(options.traceFile)) {
        std::cerr << "table: --trace needs a file\n";
        return 2;
      }
    } else if (arg == "--data-dir") {
      if (!text(dataFolder)) {
        std::cerr << "table: --data-dir needs a folder\n";
        return 2;
      }
    } else if (arg == "--pictures") {
      if (!text(picturesFolder)) {
        std::cerr << "table: --pictures needs a folder\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    } else {
      std::cerr << "table: unknown argument \"" << arg << "\"\n" << usage;
      return 2;
    }
  }
  const std::string folder = ScenarioDataFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "table: cannot create the data folder " << folder << ": " << ec.message() << '\n';
    return 1;
  }
  engine::Application::SetPersistentDataPath(folder);
  // Filled in after the loop, because the default lies in the data folder and --data-dir may come
  // anywhere on the line.
  if (options.traceFile.empty()) options.traceFile = folder + "/table_trace.jsonl";
  if (!picturesFolder.empty()) {
    if (!TablePictureHooks()) {
      std::cerr << "table: --pictures needs the viewer, which this build leaves out\n";
      return 1;
    }
    std::string error;
    options.onStep = TablePictureHooks()(picturesFolder, &error);
    if (!options.onStep) {
      std::cerr << "table: no pictures: " << error << '\n';
      return 1;
    }
  }
  return RunTableScenario(options, std::cout, std::cerr);
}

}  // namespace kova_app

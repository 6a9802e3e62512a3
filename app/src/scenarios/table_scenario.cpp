// The table scenario: each interaction in turn on a freshly loaded table.
#include "app/scenarios/table_scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/glove_library_check.h"
#include "app/cli/stop_signal.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/table_scene.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "output/output_file.h"
#include "scenarios/table_interactions.h"
#include "scenarios/table_run.h"

namespace kova_app {

// Builds what one run needs on the stack and hands it to RunTableScenarioIn by reference. The
// driver is declared after the world and link it is constructed with, so it is destroyed before
// them. Returns 1 when the link cannot be opened, otherwise the inner run's status.
int RunTableScenario(const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  ScenarioLog log(err, options.verbose);
  SimulatorLink link;
  if (!OpenScenarioLink(kTableSceneName, options.frameTime, out, err, link)) return 1;
  engine::World world;
  ScenarioDriver driver(world, link, options.frameTime);
  driver.stopRequested = options.stopRequested;
  ProgressLines progress(out);
  return RunTableScenarioIn(world, driver, log, progress, link, options, out, err);
}

// Plays the run on a world and driver that the caller owns. Returns 0 when each step passed and
// the trace was written, 1 when either failed, and kInterruptedStatus for a stopped run.
int RunTableScenarioIn(engine::World& world, ScenarioDriver& driver, ScenarioLog& log,
                       ProgressLines& progress, const SimulatorLink& link,
                       const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  // TableRun compares its steps by title, so a short name has to be turned into one here: "pinch"
  // becomes "pinch, carry and put down". When nothing is found the empty title makes the run play
  // every step.
  const TableInteraction* one = FindTableInteraction(options.only);
  TableRun run(driver, log, progress, err, world, link, {}, one ? one->title : "",
               options.writeLog);
  run.onStep = options.onStep;
  run.onStepStart = options.onStepStart;
  if (options.onFrame) {
    // Holds references to the local run and to options, so it must not stay on the driver after
    // this function. The scene is asked for on each frame because each step loads a fresh table.
    driver.afterFrame = [&run, &options](const engine::World& w) {
      options.onFrame(w, run.scene());
    };
  }
  driver.beforeFrame = options.onFrameStart;
  // True also when no step left a result, as after an early stop, so the stop is looked at
  // separately below.
  const bool passed = run.Run();
  driver.afterFrame = nullptr;
  driver.beforeFrame = nullptr;
  const bool stopped = driver.Stopped();

  std::string why;
  // Written after a failed or stopped run too. A step that was stopped midway adds no events, so
  // the trace then ends with the last step that ran through.
  const bool written = WriteOutputFile(options.traceFile, TraceText(run.trace, !stopped), why);
  if (!written) {
    err << "kova_app: cannot write the trace file " << options.traceFile << ": " << why << '\n';
  } else {
    out << "trace: " << run.trace.size() << " events written to " << options.traceFile
        << (stopped ? " (marked incomplete)" : "") << '\n';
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
  // A stop takes precedence over failed steps and over an unwritten trace: those are reported, but
  // the status stays kInterruptedStatus, which RunTableCommand relies on to close the glove
  // session.
  if (stopped) {
    out << StopDescription() << ": " << run.results.size() << " of "
        << (one ? 1 : TableInteractions().size()) << " interactions finished\n";
    if (!failed.empty()) err << "kova_app: failed before the stop:\n" << failed;
    return kInterruptedStatus;
  }
  if (!passed || !written) {
    err << "kova_app: the table scenario failed:\n" << failed;
    return 1;
  }
  out << "every interaction gave its expected events\n";
  return 0;
}

namespace {

// A function-local static is built on first use, so a factory can be set even while other globals
// are still being initialised.
TablePictureHookFactory& TablePictureHooks() {
  static TablePictureHookFactory factory;
  return factory;
}

}  // namespace

void SetTablePictureHookFactory(TablePictureHookFactory factory) {
  TablePictureHooks() = std::move(factory);
}

namespace {

// What the table's command line sets.
struct TableCommandOptions {
  TableScenarioOptions options;
  std::string dataFolder;
  TablePictureRequest pictures;
};

// Takes its options by value, since it fills in the default trace path, the log choice and the
// picture hooks. Returns 2 for a trace path that cannot be written and 1 for other set-up
// failures.
int RunTableCommand(TableCommandOptions command) {
  if (!GloveLibraryUsable("table", std::cerr)) return 1;
  TableScenarioOptions& options = command.options;
  const TablePictureRequest& pictures = command.pictures;
  // Captures options by reference, so each call checks the path as it stands then: the user's own,
  // or the default one set further down.
  auto traceProblem = [&options] {
    const std::string problem = OutputFileProblem(options.traceFile);
    if (!problem.empty()) {
      std::cerr << "table: cannot write the trace file " << options.traceFile << ": " << problem
                << '\n';
    }
    return !problem.empty();
  };
  // Every path checked before a folder is made. The data folder is made only for what goes
  // into it: the default trace, which the run needs, and the log file, which a run with its
  // trace elsewhere does without.
  if (!options.traceFile.empty()) {
    if (traceProblem()) return 2;
    // Told as "table: no log file: cannot create the data folder ...".
    if (EnterScenarioDataFolder(command.dataFolder, "table: no log file", std::cerr).empty()) {
      UseScenarioDataFolder(command.dataFolder);
      // The trace has its own path here, so a missing data folder costs only the log; in the other
      // branch it ends the command.
      options.writeLog = false;
    }
  } else {
    const std::string folder = EnterScenarioDataFolder(command.dataFolder, "table", std::cerr);
    if (folder.empty()) return 1;
    options.traceFile = folder + "/table_trace.jsonl";
    if (traceProblem()) return 2;
  }
  std::optional<TableWatch> watch;
  if (!pictures.picturesFolder.empty() || !pictures.videoFolder.empty()) {
    // With both folders given, the message names --pictures.
    const char* what = pictures.picturesFolder.empty() ? "--video" : "--pictures";
    if (!TablePictureHooks()) {
      std::cerr << "table: " << what << " needs the viewer, which this build leaves out\n";
      return 1;
    }
    std::string error;
    watch = TablePictureHooks()(pictures, &error);
    if (!watch) {
      std::cerr << "table: no pictures or video: " << error << '\n';
      return 1;
    }
    options.onStep = watch->onStep;
    options.onStepStart = watch->onStepStart;
    options.onFrame = watch->onFrame;
  }
  StopOnSignal stop;
  options.stopRequested = StopRequested;
  int status = RunTableScenario(options, std::cout, std::cerr);
  // Called after a failed or stopped run as well. Its own failure turns only a 0 into 1, so an
  // interrupted status survives for the check below.
  if (watch && watch->onEnd) {
    std::string error;
    if (!watch->onEnd(&error)) {
      std::cerr << "table: " << error << '\n';
      if (status == 0) status = 1;
    }
  }
  if (status == kInterruptedStatus) CloseGloveSession();
  return StatusAfterWrites(status);
}

}  // namespace

void AddTableCommand(CommandLine& line) {
  // Shared because parsing happens after this function returns: the options below are bound to
  // fields of this object, and the callback's copy of the pointer keeps it alive.
  auto command = std::make_shared<TableCommandOptions>();
  TableScenarioOptions& o = command->options;
  CLI::App& sub = line.Add("table", "the table scene, every interaction by the hand puppeteer",
                           [command] { return RunTableCommand(*command); });
  // The upper bound of 0.1 s keeps a run at ten frames or more per second of its own time.
  sub.add_option("--frame-time", o.frameTime, "seconds per frame")
      ->type_name("S")
      ->check(FloatNumber(kLeastFrameTime, 0.1));
  // An empty path is how RunTableCommand recognises that the default is wanted, so an empty
  // argument is refused here.
  sub.add_option("--trace", o.traceFile,
                 "the application events as JSON lines (default: table_trace.jsonl in the data "
                 "folder)")
      ->type_name("FILE")
      ->check(NotEmpty());
  AddDataFolderOption(sub, command->dataFolder);
  AddOnlyOption(sub, o.only);
  sub.add_flag("--verbose", o.verbose, "the log's information and diagnostic lines too");
  sub.add_option("--pictures", command->pictures.picturesFolder,
                 "pictures of each interaction's moments into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  sub.add_option("--video", command->pictures.videoFolder,
                 "an MP4 of each interaction and of the whole run into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  // Has an effect only together with --pictures or --video, as the request is not passed on
  // without one of those folders.
  sub.add_flag("--colliders", command->pictures.colliders,
               "pictures and video with colliders and contact boxes drawn");
}

}  // namespace kova_app

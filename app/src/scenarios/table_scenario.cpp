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
#include "app/cli/stop_signal.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/table_scene.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "output/output_file.h"
#include "scenarios/table_run.h"

namespace kova_app {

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

int RunTableScenarioIn(engine::World& world, ScenarioDriver& driver, ScenarioLog& log,
                       ProgressLines& progress, const SimulatorLink& link,
                       const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  TableRun run(driver, log, progress, err, world, link, {}, options.only);
  run.onStep = options.onStep;
  run.onStepStart = options.onStepStart;
  if (options.onFrame) {
    driver.afterFrame = [&run, &options](const engine::World& w) {
      options.onFrame(w, run.scene());
    };
  }
  driver.beforeFrame = options.onFrameStart;
  const bool passed = run.Run();
  driver.afterFrame = nullptr;
  driver.beforeFrame = nullptr;
  const bool stopped = driver.Stopped();

  std::string lines;
  for (const TableEvent& e : run.trace) lines += ToJsonLine(e) + '\n';
  lines += stopped ? "{\"complete\":false}\n" : "{\"complete\":true}\n";
  std::string why;
  const bool written = WriteOutputFile(options.traceFile, lines, why);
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
  if (stopped) {
    out << StopDescription() << ": " << run.results.size() << " of "
        << TableInteractionNames().size() << " interactions finished\n";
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

int RunTableCommand(TableCommandOptions command) {
  TableScenarioOptions& options = command.options;
  const TablePictureRequest& pictures = command.pictures;
  const std::string folder = EnterScenarioDataFolder(command.dataFolder, "table", std::cerr);
  if (folder.empty()) return 1;
  if (options.traceFile.empty()) options.traceFile = folder + "/table_trace.jsonl";
  std::optional<TableWatch> watch;
  if (!pictures.picturesFolder.empty() || !pictures.videoFolder.empty()) {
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
  if (const std::string problem = OutputFileProblem(options.traceFile); !problem.empty()) {
    std::cerr << "table: cannot write the trace file " << options.traceFile << ": " << problem
              << '\n';
    return 2;
  }
  StopOnSignal stop;
  options.stopRequested = StopRequested;
  int status = RunTableScenario(options, std::cout, std::cerr);
  if (watch && watch->onEnd) {
    std::string error;
    if (!watch->onEnd(&error)) {
      std::cerr << "table: " << error << '\n';
      if (status == 0) status = 1;
    }
  }
  if (status == kInterruptedStatus) CloseGloveSession();
  return status;
}

}  // namespace

void AddTableCommand(CommandLine& line) {
  auto command = std::make_shared<TableCommandOptions>();
  TableScenarioOptions& o = command->options;
  CLI::App& sub = line.Add("table", "the table scene, every interaction by the hand puppeteer",
                           [command] { return RunTableCommand(*command); });
  sub.add_option("--frame-time", o.frameTime, "seconds per frame")
      ->type_name("S")
      ->check(FloatNumber(kLeastFrameTime, 0.1));
  sub.add_option("--trace", o.traceFile,
                 "the application events as JSON lines (default: table_trace.jsonl in the data "
                 "folder)")
      ->type_name("FILE")
      ->check(NotEmpty());
  AddDataFolderOption(sub, command->dataFolder);
  sub.add_flag("--verbose", o.verbose, "the engine's information lines too");
  sub.add_option("--pictures", command->pictures.picturesFolder,
                 "pictures of each interaction's moments into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  sub.add_option("--video", command->pictures.videoFolder,
                 "an MP4 of each interaction and of the whole run into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  sub.add_flag("--colliders", command->pictures.colliders,
               "pictures and video with colliders and contact boxes drawn");
  sub.add_option("--only", o.only, "play this interaction alone")
      ->type_name("NAME")
      ->check(OneOf(TableInteractionNames()));
}

}  // namespace kova_app

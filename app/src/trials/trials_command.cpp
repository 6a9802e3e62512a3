// The trials' command: the runs of the trial (or of its shard) played in this process or in
// worker processes, reported in the order one process plays them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/cli/command_line.h"
#include "app/cli/glove_library_check.h"
#include "app/cli/stop_signal.h"
#include "app/scenarios/scenario_runner.h"
#include "app/trials/trials.h"
#include "output/output_file.h"
#include "scenarios/table_interactions.h"
#include "scenarios/table_run.h"
#include "trials/trials_page.h"
#include "trials/trials_plan.h"
#include "trials/trials_progress.h"
#include "trials/trials_report.h"
#include "trials/trials_workers.h"

namespace kova_app {

// Plays a trial's runs, prints them in plan order and registers the two commands that start them.
// RunTrials checks the request and output paths, lets PlayTrials fill one slot per planned run,
// and gives the finished runs to FinishTrials. Its status is 2 for a request it cannot start,
// kInterruptedStatus after a stop, and 1 when runs are missing. AddTrialsCommand ties the options
// to RunTrialsCommand, which branches to a recording's replays or to RunTrials. It also adds the
// worker command, with options of its own.
int RunTrials(const TrialOptions& options, std::ostream& out, std::ostream& err,
              std::vector<TrialRun>* collected) {
  if (TrialInteractions(options).empty()) {
    err << "trials: no interaction is named \"" << options.only
        << "\" (known: " << TableInteractionList() << ")\n";
    return 2;
  }
  // Both output paths are tried before the first run, so a path that cannot be written costs no
  // playing time.
  if (!options.jsonFile.empty()) {
    if (const std::string problem = OutputFileProblem(options.jsonFile); !problem.empty()) {
      err << "trials: cannot write --json " << options.jsonFile << ": " << problem << '\n';
      return 2;
    }
  }
  if (!options.reportFolder.empty()) {
    if (const std::string problem = ReportFolderProblem(options.reportFolder); !problem.empty()) {
      err << "trials: cannot write --report " << options.reportFolder << ": " << problem << '\n';
      return 2;
    }
  }
  PrintTrialHeader(out, options);
  // Lives until the function returns and so spans both PlayTrials and FinishTrials. Keep it a
  // named local: a temporary would be destroyed at the end of this statement.
  const TrialGraspRules rules(options.steadyGrasp);
  const std::vector<TrialJob> plan = TrialPlan(options);
  // isatty asks about descriptor 2, which says something about `err` only when `err` is std::cerr
  // itself. A caller's own stream counts as no terminal.
  const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
  TrialProgress progress(plan.size(), err, !options.quiet, terminal);
  const std::function<void()> countForTest = TestInterruptCounter("KOVA_TEST_SIGINT_AFTER_RUNS");
  // The runs come in any order; their lines are printed in the plan's order as it fills up.
  std::vector<std::optional<TrialRun>> slots(plan.size());
  // The slots below this index are filled and printed; the slot at this index is the next one to
  // print.
  size_t printed = 0;
  // Stores a run and prints the unbroken stretch that it completes. With three runs arriving as 2,
  // 0, 1, the first prints nothing, the second prints run 0, and the third prints runs 1 and 2. It
  // changes `slots` and `printed` without a lock, so its calls must not overlap.
  const auto arrived = [&](size_t position, TrialRun run) {
    // Read before the move below, after which `run` no longer holds its result.
    const bool passed = run.passed;
    slots[position] = std::move(run);
    std::ostringstream lines;
    for (; printed < slots.size() && slots[printed]; ++printed) {
      PrintRunLines(lines, *slots[printed], options);
    }
    // The progress display is cleared only when there are lines to print, and before they go out,
    // since both may share one screen.
    if (!lines.str().empty()) {
      progress.Clear();
      out << lines.str() << std::flush;
    }
    progress.Done(passed);
    countForTest();
  };
  const bool played = PlayTrials(
      plan, options, options.jobs, arrived, [&progress] { progress.Tick(); }, err);
  progress.Finish();

  // Slots are empty where a run did not finish. Skipping them keeps the plan's order but may leave
  // gaps, so a place in `runs` is not a place in the plan.
  std::vector<TrialRun> runs;
  for (std::optional<TrialRun>& slot : slots) {
    if (slot) runs.push_back(std::move(*slot));
  }
  const bool complete = runs.size() == plan.size();
  if (!complete) {
    out << "\n"
        << (StopRequested() ? StopDescription() + ": " : "the worker processes could not go on: ")
        << runs.size() << " of " << plan.size() << " runs finished\n";
  }
  // Called for a partial trial too, with `complete` telling it so. It reads `runs`, so it has to
  // come before the move on the next line.
  const int status = FinishTrials(options, runs, complete, out, err);
  if (collected != nullptr) *collected = std::move(runs);
  // A stop outranks the other results, even when the last run had already finished.
  if (StopRequested()) return kInterruptedStatus;
  return played && complete ? status : 1;
}

namespace {

int RunTrialsCommand(TrialOptions options, const std::string& dataFolder,
                     const std::string& fromRecording) {
  // Branches off before the glove library check and the choice of jobs: the recording is replayed
  // in processes of its own, one after another.
  if (!fromRecording.empty())
    return RunRecordingTrials(fromRecording, options, std::cout, std::cerr);
  if (!GloveLibraryUsable("trials", std::cerr)) return 1;
  UseScenarioDataFolder(dataFolder);  // the trials write nothing there
  // Zero means --jobs was not given. hardware_concurrency may itself return 0 when the count is
  // unknown, hence the floor of one.
  if (options.jobs == 0) options.jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  StopOnSignal stop;
  const int status = RunTrials(options, std::cout, std::cerr);
  if (status == kInterruptedStatus) CloseGloveSession();
  return status;
}

// "K/N" with 1 <= K <= N.
CLI::Validator ShardOf() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        // The fourth conversion catches trailing text: "2/5" converts three items and passes,
        // "2/5x" converts four and "2/" two, so both fail. The limit on N also keeps both numbers
        // within an int for the later reading with %d.
        unsigned k = 0, n = 0;
        char slash = 0, rest = 0;
        const int got = std::sscanf(value.c_str(), "%u%c%u%c", &k, &slash, &n, &rest);
        if (got == 3 && slash == '/' && k >= 1 && k <= n && n <= 100000) return {};
        return "\"" + value + "\" is not K/N with K from 1 to N";
      },
      "K from 1 to N");
}

}  // namespace

namespace {

void AddGraspOption(CLI::App& sub, const std::shared_ptr<TrialOptions>& options) {
  sub.add_option_function<std::string>(
         "--grasp",
         [options](const std::string& rules) { options->steadyGrasp = rules == "steady"; },
         "the interaction layer's rules: steady (the program's: steady grasp, fingers limited by "
         "what they touch) or as-written (the library's defaults)")
      ->type_name("RULES")
      ->check(OneOf({"steady", "as-written"}));
}

void AddProfileOption(CLI::App& sub, const std::shared_ptr<TrialOptions>& options) {
  sub.add_option_function<std::string>(
         "--profile",
         [options](const std::string& name) {
           options->profile = name == "scripted" ? TrialProfile::kScripted : TrialProfile::kPerson;
         },
         "person: a person's hand (the default); scripted: the table run, jittered")
      ->type_name("NAME")
      ->check(OneOf({"person", "scripted"}));
}

}  // namespace

void AddTrialsCommand(CommandLine& line) {
  // The options are bound by reference and filled when the command line is parsed, after this
  // function has returned. The callback's copies of the shared pointers keep them alive until
  // then.
  auto options = std::make_shared<TrialOptions>();
  auto dataFolder = std::make_shared<std::string>();
  auto fromRecording = std::make_shared<std::string>();
  CLI::App& sub = line.Add("trials", "every table interaction many times under a perturbed hand",
                           [options, dataFolder, fromRecording] {
                             return RunTrialsCommand(*options, *dataFolder, *fromRecording);
                           });
  sub.add_option("--from-recording", *fromRecording,
                 "the hands of a recording of the table, replayed --runs times under a "
                 "person's tremor and finger noise")
      ->type_name("FILE")
      ->check(NotEmpty());
  AddProfileOption(sub, options);
  AddGraspOption(sub, options);
  sub.add_option("--runs", options->runs, "runs per interaction")
      ->type_name("N")
      ->transform(WholeNumber(1, 100000));
  sub.add_option("--seed", options->seed, "the seed of the first run")
      ->type_name("S")
      ->transform(WholeNumber(0, UINT64_MAX));
  sub.add_option("--jitter", options->jitter, "the scale of every perturbation (0: none)")
      ->type_name("SCALE")
      ->check(FloatNumber(0.0, 10.0));
  AddOnlyOption(sub, options->only);
  sub.add_option("--json", options->jsonFile, "every run's settings, outcome and events")
      ->type_name("FILE")
      ->check(NotEmpty());
  sub.add_option("--report", options->reportFolder,
                 "a page for the browser, DIR/index.html: charts, failed runs pictured")
      ->type_name("DIR")
      ->check(NotEmpty());
  // The option's own range starts at 1, so a zero seen by RunTrialsCommand can only mean that
  // --jobs was left out.
  options->jobs = 0;  // one per core unless given
  sub.add_option("--jobs", options->jobs, "runs played side by side (default: one per core)")
      ->type_name("N")
      ->transform(WholeNumber(1, 1024));
  sub.add_flag("--quiet", options->quiet, "no progress line");
  sub.add_option_function<std::string>(
         "--shard",
         [options](const std::string& value) {
           // ShardOf has already accepted the text, so both numbers convert and the result of
           // sscanf needs no test.
           std::sscanf(value.c_str(), "%d/%d", &options->shard, &options->shards);
         },
         "only the K-th of N disjoint slices of the runs (trials-merge joins them)")
      ->type_name("K/N")
      ->check(ShardOf());
  AddDataFolderOption(sub, *dataFolder);

  // A separate set of options, so that parsing one command leaves the other's values alone.
  auto worker = std::make_shared<TrialOptions>();
  auto workerFolder = std::make_shared<std::string>();
  CLI::App& hidden = line.Add("trials-worker", "", [worker, workerFolder] {
    return RunTrialWorker(*worker, *workerFolder);
  });
  // CLI11 leaves a subcommand with an empty group name out of the help.
  hidden.group("");  // the trials start it; not for users
  // Required, so a worker cannot quietly play with a default scale that differs from its parent's.
  hidden.add_option("--jitter", worker->jitter)->required();
  AddProfileOption(hidden, worker);
  AddGraspOption(hidden, worker);
  hidden.add_option("--data-dir", *workerFolder)->required();
}

}  // namespace kova_app

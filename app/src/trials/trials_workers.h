// Playing a trial's runs: in this process one after another, or side by side in worker
// processes (the program itself, run as the hidden subcommand "trials-worker"), since the glove
// session and the simulated library are per process. Runs are handed out one at a time as
// workers come free, so a slow interaction keeps no core idle.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/trials/trials.h"
#include "trials/trials_plan.h"

namespace kova_app {

// Told of each finished run with its position in the plan, in any order (from the thread that
// called PlayTrials).
using TrialArrived = std::function<void(size_t position, TrialRun run)>;

// Plays `plan` with options.jitter and options.profile in `jobs` processes (1: in this one; more:
// this program, /proc/self/exe, in the data folder of this one), until every run is done or a stop
// is requested; then the runs in flight finish and no new one starts. A worker that dies takes only
// the run it was playing, which is reported failed with the reason. `tick` is called now and then
// while waiting. Returns false when the workers could not be kept running (the reason on `err`);
// the runs not played are then missing.
bool PlayTrials(const std::vector<TrialJob>& plan, const TrialOptions& options, int jobs,
                const TrialArrived& arrived, const std::function<void()>& tick, std::ostream& err);

// The worker's side: plays the runs named on standard input ("index<TAB>seed<TAB>name" lines)
// and writes each run's record as one JSON line to standard output, until the input ends.
// `options` gives the profile and jitter the runs are played with.
int RunTrialWorker(const TrialOptions& options, const std::string& dataFolder);

}  // namespace kova_app

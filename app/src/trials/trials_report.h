// The trials' results per interaction: the summary table on the terminal and the JSON file.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/trials/trials.h"

namespace kova_app {

// One interaction's runs summed up.
struct TrialSummary {
  std::string name;
  int runs = 0;
  int successes = 0;
  int unintendedReleases = 0;
  double graspMedian = kNoFigure;  // s, first contact to grasp
  double graspP95 = kNoFigure;
  bool throws = false;            // landing figures apply
  int landings = 0;               // throws whose landing was measured
  double landingMax = kNoFigure;  // % of the throw distance, against the layer's integration
  double landingMedian = kNoFigure;
  int chatter = 0;                  // releases and regrasps, summed
  double putDownMaxCm = kNoFigure;  // the put-downs' largest error
  int referenceLandings = 0;        // throws compared with the independent reference
  // Runs with no landing to compare: not thrown, dropped before the hand opened, never landed.
  int landingsMissing = 0;
  double referenceMax = kNoFigure;  // % of the throw distance, against the reference
  double referenceMedian = kNoFigure;
  double speedRatioMedian = kNoFigure;  // the item's release speed / the hand's
  double penetrationMaxMm = kNoFigure;  // deepest rendered finger bone in an item or table
};

TrialSummary Summarize(const std::string& name, const std::vector<TrialRun>& runs);

// The 95 % Wilson interval of `k` successes in `n` runs, as shares (0 .. 1).
std::pair<double, double> Wilson(int k, int n);

// A failure reason with its measures and counts as N, so that the reasons of one kind are
// counted together.
std::string ReasonKind(const std::string& why);

// The command that replays a run alone: "trials --only "throw" --profile person --seed 5 ...".
std::string ReplayCommand(const TrialRun& run, const TrialOptions& options);

// The table, with the failure reasons counted under each interaction.
void PrintTrialTable(std::ostream& out, const std::vector<TrialSummary>& summaries,
                     const std::vector<TrialRun>& runs);

// The whole trial as JSON: its options and shard, whether every run of it is there, and per
// interaction the summary and each run's full record (the runs in the order they were played).
void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& options, bool complete);

// "kova_app trials: 100 runs per interaction, seed 1, jitter 1".
void PrintTrialHeader(std::ostream& out, const TrialOptions& options);
// What a finished run adds to the report as it comes in order: its trace when the trial is a
// single run (a replay), and for a failed run its reason and the command that replays it.
void PrintRunLines(std::ostream& out, const TrialRun& run, const TrialOptions& options);

// The end of a trial (played or merged from shards): the summary table of `runs` (in plan
// order), with options.jsonFile the JSON file marked complete or not, and with
// options.reportFolder the report page. Returns 0 when every run passed, 1 otherwise or when a
// file cannot be written.
int FinishTrials(const TrialOptions& options, const std::vector<TrialRun>& runs, bool complete,
                 std::ostream& out, std::ostream& err);

}  // namespace kova_app

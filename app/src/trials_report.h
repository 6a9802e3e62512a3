// The trials' results per interaction: the summary table on the terminal and the JSON file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/trials.h"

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

// The table, with the failure reasons counted under each interaction.
void PrintTrialTable(std::ostream& out, const std::vector<TrialSummary>& summaries,
                     const std::vector<TrialRun>& runs);

void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& options);

}  // namespace kova_app

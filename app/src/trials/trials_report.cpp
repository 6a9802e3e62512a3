// The trials' summary table and JSON file.
#include "trials/trials_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <utility>

#include "app/output/json.h"
#include "app/trials/trials_record.h"
#include "output/output_file.h"
#include "scenarios/table_interactions.h"
#include "trials/trials_page.h"
#include "trials/trials_plan.h"

namespace kova_app {

namespace {

// The interactions whose landing is compared with the ballistic point of the release.
bool Throws(const std::string& name) {
  return name == "throw";
}

// The short name of the interaction titled `title`.
std::string ShortName(const std::string& title) {
  // A title that the lookup does not find is printed as it is.
  const TableInteraction* i = FindTableInteraction(title);
  return i ? i->name : title;
}

// "1.23" or "-" for a missing figure.
std::string Cell(double v, int decimals) {
  // NaN and both infinities print as "-", so neither "nan" nor "inf" reaches a column.
  if (!std::isfinite(v)) return "-";
  std::ostringstream os;
  os << std::fixed << std::setprecision(decimals) << v;
  return os.str();
}

}  // namespace

// Takes the centre and half-width of the Wilson score interval in closed form. With 9 of 10, p is
// 0.9 and z2n 0.384, so the centre is 0.789 and the half-width 0.193: 0.596 .. 0.982. With 10 of
// 10 it still reaches down to 0.722, where a plain p +- z * error interval would shrink to a
// point.
std::pair<double, double> Wilson(int k, int n) {
  // No runs say nothing about the share, so the interval is the whole range; this also keeps n out
  // of the divisions below.
  if (n == 0) return {0.0, 1.0};
  const double z = 1.96, p = double(k) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  // At k = 0 or k = n one end falls on 0 or 1 exactly, and rounding could push it just outside.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Three passes: a count at the very start, then decimals anywhere, then whole numbers before "ms"
// or "degrees". "came to rest 7.3 cm from" becomes "came to rest N cm from". Decimals go before
// whole numbers, or "1.5 ms" would turn into "1.N ms". Other whole numbers stay, so a reason with
// a new unit needs its own pattern to be grouped.
std::string ReasonKind(const std::string& why) {
  std::string kind = std::regex_replace(why, std::regex("^[0-9]+ "), "N ");
  kind = std::regex_replace(kind, std::regex("[0-9]+\\.[0-9]+"), "N");
  return std::regex_replace(kind, std::regex("[0-9]+ (ms|degrees)"), "N $1");
}

// Uses the run's own seed, not the trial's. The "--runs 1" also makes PrintRunLines print the
// trace on replay. An option added to TrialOptions that changes how a run plays has to be added
// here too.
std::string ReplayCommand(const TrialRun& r, const TrialOptions& o) {
  std::ostringstream os;
  os << "trials --only " << ShortName(r.interaction) << " --profile " << TrialProfileName(o.profile)
     << " --seed " << r.seed << " --runs 1 --jitter " << o.jitter
     << (o.steadyGrasp ? "" : " --grasp as-written");
  return os.str();
}

// Picks the runs titled `name` out of the whole trial's list, gathers each figure in its own
// vector and reduces the vectors after the loop. The order of `runs` does not matter to the
// counts.
TrialSummary Summarize(const std::string& name, const std::vector<TrialRun>& runs) {
  TrialSummary s;
  s.name = name;
  s.throws = Throws(name);
  std::vector<double> grasps, landings, references, ratios, putDowns, depths;
  for (const TrialRun& r : runs) {
    if (r.interaction != name) continue;
    const TrialFigures& f = r.figures;
    ++s.runs;
    s.successes += r.passed;
    s.unintendedReleases += f.unintendedReleases;
    s.chatter += f.chatter;
    // These three are pushed for each run without a check for a finite value, unlike the landings
    // below.
    grasps.push_back(f.graspSeconds);
    putDowns.push_back(f.putDownErrorCm);
    depths.push_back(f.visiblePenetrationMm);
    if (f.thrown && std::isfinite(f.thrown->errorPercent)) {
      landings.push_back(f.thrown->errorPercent);
    }
    // For a throw each run adds to exactly one of references and landingsMissing, so the two
    // counts sum to runs: 20 runs with 18 measured give 18 and 2.
    if (s.throws) {
      const bool measured = f.thrown && std::isfinite(f.thrown->referenceErrorPercent);
      if (measured) references.push_back(f.thrown->referenceErrorPercent);
      // Never dropped: a run whose throw did not land (or was no throw) is counted.
      s.landingsMissing += !measured;
      // Needs only a throw record, so a throw that never landed still counts towards the speed
      // ratio.
      if (f.thrown) ratios.push_back(f.thrown->speedRatio);
    }
  }
  s.referenceLandings = static_cast<int>(references.size());
  s.referenceMax = Quantile(references, 1.0);
  s.referenceMedian = Quantile(references, 0.5);
  s.speedRatioMedian = Quantile(ratios, 0.5);
  s.putDownMaxCm = Quantile(putDowns, 1.0);
  s.penetrationMaxMm = Quantile(depths, 1.0);
  s.graspMedian = Quantile(grasps, 0.5);
  s.graspP95 = Quantile(grasps, 0.95);
  s.landings = static_cast<int>(landings.size());
  // max_element of an empty vector returns its end, which must not be dereferenced; without
  // landings both figures keep kNoFigure.
  if (!landings.empty()) {
    s.landingMax = *std::max_element(landings.begin(), landings.end());
    s.landingMedian = Quantile(landings, 0.5);
  }
  return s;
}

void PrintTrialTable(std::ostream& out, const std::vector<TrialSummary>& summaries,
                     const std::vector<TrialRun>& runs) {
  // setw holds for the next output only, so each width is given again. The widths here and in the
  // row below must stay equal, or the columns drift apart.
  out << '\n'
      << std::left << std::setw(27) << "interaction" << std::setw(6) << "runs" << std::setw(9)
      << "success" << std::setw(16) << "95 % interval" << std::setw(11) << "unintended"
      << std::setw(22) << "grasp s median / p95" << std::setw(8) << "chatter" << std::setw(10)
      << "put cm" << std::setw(10) << "finger mm" << std::setw(24) << "landing % max / median"
      << std::setw(22) << "layer's landing %"
      << "speed ratio\n";
  for (const TrialSummary& s : summaries) {
    const auto [lo, hi] = Wilson(s.successes, s.runs);
    // Cells made of several parts are first joined into one string, since setw would pad just
    // their first part.
    std::ostringstream interval, grasp, landing, layer;
    interval << std::fixed << std::setprecision(1) << 100.0 * lo << " .. " << 100.0 * hi << " %";
    grasp << Cell(s.graspMedian, 3) << " / " << Cell(s.graspP95, 3);
    if (s.throws) {
      // The "landing %" column shows the errors against the independent reference; those against
      // the layer's own integration go to the column after it.
      landing << Cell(s.referenceMax, 1) << " / " << Cell(s.referenceMedian, 1);
      if (s.landingsMissing > 0) landing << " (" << s.landingsMissing << " none)";
      layer << Cell(s.landingMax, 1) << " / " << Cell(s.landingMedian, 1);
    } else {
      landing << "-";
      layer << "-";
    }
    out << std::left << std::setw(27) << s.name << std::setw(6) << s.runs << std::setw(9)
        << Cell(s.runs > 0 ? 100.0 * s.successes / s.runs : kNoFigure, 1) << std::setw(16)
        << interval.str() << std::setw(11) << s.unintendedReleases << std::setw(22) << grasp.str()
        << std::setw(8) << s.chatter << std::setw(10) << Cell(s.putDownMaxCm, 2) << std::setw(10)
        << Cell(s.penetrationMaxMm, 1) << std::setw(24) << landing.str() << std::setw(22)
        << layer.str() << (s.throws ? Cell(s.speedRatioMedian, 2) : "-") << '\n';
    // Failures are grouped by kind, so misses of 7.3 and 9.1 cm share one line with count 2. The
    // map also sorts the reasons, which keeps the order of the lines the same from run to run.
    std::map<std::string, int> reasons;
    for (const TrialRun& r : runs) {
      if (r.interaction == s.name && !r.passed) ++reasons[ReasonKind(r.why)];
    }
    for (const auto& [why, count] : reasons) out << "    " << count << " x " << why << '\n';
  }
}

void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& o, bool complete) {
  Json trial = Json::object();
  trial["schema_version"] = kJsonSchemaVersion;
  trial["complete"] = complete;
  trial["profile"] = TrialProfileName(o.profile);
  trial["grasp"] = o.steadyGrasp ? "steady" : "as-written";
  trial["seed"] = o.seed;
  // JSON has no NaN or infinity, so the floating figures go through JsonNumber, while counts are
  // assigned directly.
  trial["jitter"] = JsonNumber(o.jitter);
  trial["runs_per_interaction"] = o.runs;
  trial["only"] = o.only;
  trial["shard"] = std::to_string(o.shard) + "/" + std::to_string(o.shards);
  Json& interactions = trial["interactions"] = Json::array();
  for (const TrialSummary& s : summaries) {
    // An interaction without runs is left out here, though the terminal table still gives it a
    // row.
    if (s.runs == 0) continue;
    Json i = Json::object();
    i["name"] = ShortName(s.name);
    i["title"] = s.name;
    i["runs"] = s.runs;
    i["successes"] = s.successes;
    i["unintended_releases"] = s.unintendedReleases;
    i["chatter"] = s.chatter;
    i["grasp_time_median_s"] = JsonNumber(s.graspMedian);
    i["grasp_time_p95_s"] = JsonNumber(s.graspP95);
    i["put_down_error_max_cm"] = JsonNumber(s.putDownMaxCm);
    i["visible_penetration_max_mm"] = JsonNumber(s.penetrationMaxMm);
    if (s.throws) {
      // The plain landing keys hold the figures against the reference, the integrator keys those
      // against the layer's integration. Readers of the file depend on this mapping, which the
      // field names do not show.
      i["landings_measured"] = s.referenceLandings;
      i["landings_missing"] = s.landingsMissing;
      i["landing_error_max_percent"] = JsonNumber(s.referenceMax);
      i["landing_error_median_percent"] = JsonNumber(s.referenceMedian);
      i["release_speed_ratio_median"] = JsonNumber(s.speedRatioMedian);
      i["integrator_landings_measured"] = s.landings;
      i["integrator_landing_error_max_percent"] = JsonNumber(s.landingMax);
      i["integrator_landing_error_median_percent"] = JsonNumber(s.landingMedian);
    }
    Json& trials = i["trials"] = Json::array();
    for (const TrialRun& r : runs) {
      if (r.interaction == s.name) trials.push_back(TrialRecordJson(r));
    }
    // Moved only after its trials are filled in, as `trials` refers into `i`.
    interactions.push_back(std::move(i));
  }
  os << JsonText(trial) << '\n';
}

void PrintTrialHeader(std::ostream& out, const TrialOptions& o) {
  out << "kova_app trials: " << o.runs << " runs per interaction, profile "
      << TrialProfileName(o.profile) << ", seed " << o.seed << ", jitter " << o.jitter << ", grasp "
      << (o.steadyGrasp ? "steady" : "as written");
  if (o.shards > 1) out << ", shard " << o.shard << " of " << o.shards;
  out << '\n';
}

void PrintRunLines(std::ostream& out, const TrialRun& r, const TrialOptions& o) {
  // The count is per interaction, so a trial of several interactions with one run each prints all
  // their traces.
  if (o.runs == 1) out << r.trace;
  if (!r.passed) {
    out << "  " << r.interaction << " run " << r.index << " failed: " << r.why
        << "  (replay: " << ReplayCommand(r, o) << ")\n";
  }
}

int FinishTrials(const TrialOptions& options, const std::vector<TrialRun>& runs, bool complete,
                 std::ostream& out, std::ostream& err) {
  std::vector<TrialSummary> summaries;
  bool all = true;
  for (const std::string& name : TrialInteractions(options)) {
    summaries.push_back(Summarize(name, runs));
    // An interaction with no runs compares 0 with 0 and does not fail the trial.
    all = all && summaries.back().successes == summaries.back().runs;
  }
  // Printed before any file is written, so a failed write does not cost the table.
  PrintTrialTable(out, summaries, runs);
  if (!options.jsonFile.empty()) {
    std::ostringstream json;
    WriteTrialJson(json, summaries, runs, options, complete);
    std::string why;
    // A failed write turns the exit code to 1 but does not stop the report below from being tried.
    if (!WriteOutputFile(options.jsonFile, json.str(), why)) {
      err << "trials: cannot write " << options.jsonFile << ": " << why << '\n';
      all = false;
    }
  }
  // The folder test comes first, so without a folder no report is attempted; WriteTrialReport
  // prints its own error.
  if (!options.reportFolder.empty() &&
      !WriteTrialReport(options, summaries, runs, complete, out, err)) {
    all = false;
  }
  return all ? 0 : 1;
}

}  // namespace kova_app

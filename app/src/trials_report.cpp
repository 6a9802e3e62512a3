// The trials' summary table and JSON file.
#include "trials_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/json_value.h"
#include "app/trials_record.h"
#include "output_file.h"
#include "trials_plan.h"

namespace kova_app {

namespace {

// The interactions whose landing is compared with the ballistic point of the release.
bool Throws(const std::string& name) {
  return name == "throw";
}

// The 95 % Wilson interval of `k` successes in `n` runs.
std::pair<double, double> Wilson(int k, int n) {
  if (n == 0) return {0.0, 1.0};
  const double z = 1.96, p = double(k) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// A number, or null for a figure that is missing.
std::string Number(double v) {
  if (!std::isfinite(v)) return "null";
  std::ostringstream os;
  os << std::setprecision(6) << v;
  return os.str();
}

// "1.23" or "-" for a missing figure.
std::string Cell(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  std::ostringstream os;
  os << std::fixed << std::setprecision(decimals) << v;
  return os.str();
}

}  // namespace

TrialSummary Summarize(const std::string& name, const std::vector<TrialRun>& runs) {
  TrialSummary s;
  s.name = name;
  s.throws = Throws(name);
  std::vector<double> grasps, landings;
  for (const TrialRun& r : runs) {
    if (r.interaction != name) continue;
    ++s.runs;
    s.successes += r.passed;
    s.unintendedReleases += r.figures.unintendedReleases;
    grasps.push_back(r.figures.graspSeconds);
    if (r.figures.thrown && std::isfinite(r.figures.thrown->errorPercent)) {
      landings.push_back(r.figures.thrown->errorPercent);
    }
  }
  s.graspMedian = Quantile(grasps, 0.5);
  s.graspP95 = Quantile(grasps, 0.95);
  s.landings = static_cast<int>(landings.size());
  if (!landings.empty()) {
    s.landingMax = *std::max_element(landings.begin(), landings.end());
    s.landingMedian = Quantile(landings, 0.5);
  }
  return s;
}

void PrintTrialTable(std::ostream& out, const std::vector<TrialSummary>& summaries,
                     const std::vector<TrialRun>& runs) {
  out << '\n'
      << std::left << std::setw(27) << "interaction" << std::setw(6) << "runs" << std::setw(9)
      << "success" << std::setw(16) << "95 % interval" << std::setw(11) << "unintended"
      << std::setw(22) << "grasp s median / p95"
      << "landing % max / median\n";
  for (const TrialSummary& s : summaries) {
    const auto [lo, hi] = Wilson(s.successes, s.runs);
    std::ostringstream interval, grasp, landing;
    interval << std::fixed << std::setprecision(1) << 100.0 * lo << " .. " << 100.0 * hi << " %";
    grasp << Cell(s.graspMedian, 3) << " / " << Cell(s.graspP95, 3);
    if (s.throws) {
      landing << Cell(s.landingMax, 1) << " / " << Cell(s.landingMedian, 1);
      if (s.landings < s.runs) landing << "  (" << s.runs - s.landings << " not measured)";
    } else {
      landing << "-";
    }
    out << std::left << std::setw(27) << s.name << std::setw(6) << s.runs << std::setw(9)
        << Cell(s.runs > 0 ? 100.0 * s.successes / s.runs : kNoFigure, 1) << std::setw(16)
        << interval.str() << std::setw(11) << s.unintendedReleases << std::setw(22) << grasp.str()
        << landing.str() << '\n';
    std::map<std::string, int> reasons;
    for (const TrialRun& r : runs) {
      if (r.interaction == s.name && !r.passed) ++reasons[r.why];
    }
    for (const auto& [why, count] : reasons) out << "    " << count << " x " << why << '\n';
  }
}

void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& o, bool complete) {
  os << "{\"complete\":" << (complete ? "true" : "false") << ",\"seed\":" << o.seed
     << ",\"jitter\":" << o.jitter << ",\"runs_per_interaction\":" << o.runs
     << ",\"only\":" << JsonString(o.only) << ",\"shard\":\"" << o.shard << '/' << o.shards
     << "\",\"interactions\":[";
  bool firstName = true;
  for (const TrialSummary& s : summaries) {
    if (s.runs == 0) continue;
    os << (firstName ? "" : ",") << "{\"name\":" << JsonString(s.name) << ",\"runs\":" << s.runs
       << ",\"successes\":" << s.successes << ",\"unintended_releases\":" << s.unintendedReleases
       << ",\"grasp_time_median_s\":" << Number(s.graspMedian)
       << ",\"grasp_time_p95_s\":" << Number(s.graspP95);
    if (s.throws) {
      os << ",\"landings_measured\":" << s.landings
         << ",\"landing_error_percent_max\":" << Number(s.landingMax)
         << ",\"landing_error_percent_median\":" << Number(s.landingMedian);
    }
    os << ",\"trials\":[";
    firstName = false;
    bool first = true;
    for (const TrialRun& r : runs) {
      if (r.interaction != s.name) continue;
      os << (first ? "" : ",") << TrialRecordJson(r);
      first = false;
    }
    os << "]}";
  }
  os << "]}\n";
}

void PrintTrialHeader(std::ostream& out, const TrialOptions& o) {
  out << "kova_app trials: " << o.runs << " runs per interaction, seed " << o.seed << ", jitter "
      << o.jitter;
  if (o.shards > 1) out << ", shard " << o.shard << " of " << o.shards;
  out << '\n';
}

void PrintRunLines(std::ostream& out, const TrialRun& r, const TrialOptions& o) {
  if (o.runs == 1) out << r.trace;
  if (!r.passed) {
    out << "  " << r.interaction << " run " << r.index << " failed: " << r.why
        << "  (replay: trials --only \"" << r.interaction << "\" --seed " << r.seed
        << " --runs 1 --jitter " << o.jitter << ")\n";
  }
}

int FinishTrials(const TrialOptions& options, const std::vector<TrialRun>& runs, bool complete,
                 std::ostream& out, std::ostream& err) {
  std::vector<TrialSummary> summaries;
  bool all = true;
  for (const std::string& name : TrialInteractions(options)) {
    summaries.push_back(Summarize(name, runs));
    all = all && summaries.back().successes == summaries.back().runs;
  }
  PrintTrialTable(out, summaries, runs);
  if (!options.jsonFile.empty()) {
    std::ostringstream json;
    WriteTrialJson(json, summaries, runs, options, complete);
    std::string why;
    if (!WriteOutputFile(options.jsonFile, json.str(), why)) {
      err << "trials: cannot write " << options.jsonFile << ": " << why << '\n';
      all = false;
    }
  }
  return all ? 0 : 1;
}

}  // namespace kova_app

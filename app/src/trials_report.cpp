// The trials' summary table and JSON file.
#include "trials_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <utility>

namespace kova_app {

namespace {

// The interactions whose landing is compared with the ballistic point of the release.
bool Throws(const std::string& name) {
  // Decides whether the landing figures appear in the table and the JSON summary.
  return name == "throw";
}

// The 95 % Wilson interval of `k` successes in `n` runs.
std::pair<double, double> Wilson(int k, int n) {
  // No runs say nothing about the rate, so the interval is the whole range; this also avoids
  // dividing by zero.
  if (n == 0) return {0.0, 1.0};
  const double z = 1.96, p = double(k) / n, z2n = z * z / n;
  // Unlike a plain margin around k / n, this keeps some width when every run passes: 10 of 10
  // gives centre 0.861 and half 0.139, so about 72.2 % to 100 %.
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The escaped character itself follows its backslash.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      // Six characters and the terminating zero fit in the eight bytes.
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A number, or null for a figure that is missing.
std::string Number(double v) {
  // JSON has no notation for NaN or infinity. Finite values keep six significant digits:
  // 12.3456789 becomes 12.3457.
  if (!std::isfinite(v)) return "null";
  std::ostringstream os;
  os << std::setprecision(6) << v;
  return os.str();
}

std::string Point(const glm::vec3& p) {
  return "[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
}

// An absent point becomes a single null, not a list of three.
std::string Point(const std::optional<glm::vec3>& p) {
  return p ? Point(*p) : "null";
}

// "1.23" or "-" for a missing figure.
std::string Cell(double v, int decimals) {
  // The table's counterpart of Number: a fixed count of decimals keeps the columns even, and a
  // dash stands for no figure.
  if (!std::isfinite(v)) return "-";
  std::ostringstream os;
  os << std::fixed << std::setprecision(decimals) << v;
  return os.str();
}

// Writes one run as a JSON object without a line break. The settings are always present and go out
// directly; the time figures go through Number because they may have no value.
void WriteRun(std::ostream& os, const TrialRun& r) {
  const kova_puppet::PuppetParams& p = r.setting.params;
  const TrialFigures& f = r.figures;
  os << "{\"index\":" << r.index << ",\"seed\":" << r.seed
     << ",\"passed\":" << (r.passed ? "true" : "false") << ",\"why\":" << JsonText(r.why)
     << ",\"engine_hz\":" << r.setting.engineHz << ",\"glove_hz\":" << r.setting.gloveHz
     << ",\"approach_offset\":[" << p.approachOffset.x << ',' << p.approachOffset.y << ','
     << p.approachOffset.z << "],\"approach_angle\":" << p.approachAngle << ",\"yaw\":" << p.yaw
     << ",\"reach_s\":" << p.reachSeconds << ",\"descend_s\":" << p.descendSeconds
     << ",\"close_s\":" << p.closeSeconds << ",\"open_s\":" << p.openSeconds
     << ",\"hold_s\":" << p.holdSeconds << ",\"curl\":" << p.curl
     << ",\"tremor_m\":" << p.tremorAmplitude << ",\"tremor_hz\":" << p.tremorHz
     << ",\"unintended_releases\":" << f.unintendedReleases
     << ",\"first_contact_s\":" << Number(f.firstContact) << ",\"grasp_s\":" << Number(f.grasp)
     << ",\"grasp_time_s\":" << Number(f.graspSeconds);
  // Runs without a throw leave these keys out altogether, so a reader must treat them as optional.
  if (f.thrown) {
    const ThrowFigures& t = *f.thrown;
    os << ",\"release_point\":" << Point(t.start.position)
       << ",\"release_velocity\":" << Point(t.start.releaseVelocity)
       << ",\"landing_point\":" << Point(t.landed) << ",\"ballistic_point\":" << Point(t.ballistic)
       << ",\"throw_distance_m\":" << Number(t.distance)
       << ",\"landing_error_percent\":" << Number(t.errorPercent);
  }
  os << ",\"events\":[";
  // The comma goes before each event but the first, so an empty list gives a plain [].
  for (size_t i = 0; i < r.events.size(); ++i) os << (i ? "," : "") << ToJsonLine(r.events[i]);
  os << "]}";
}

}  // namespace

// Picks the runs of one interaction out of the whole list; a name without runs gives a summary
// with zero runs.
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
    // Runs without a grasp time may go in as NaN, since Quantile drops them; the median and p95
    // then describe the measured runs only.
    grasps.push_back(r.figures.graspSeconds);
    // Landings are filtered here already, because their number is reported and a NaN would upset
    // the search for the largest.
    if (r.figures.thrown && std::isfinite(r.figures.thrown->errorPercent)) {
      landings.push_back(r.figures.thrown->errorPercent);
    }
  }
  s.graspMedian = Quantile(grasps, 0.5);
  s.graspP95 = Quantile(grasps, 0.95);
  s.landings = static_cast<int>(landings.size());
  // Taking the largest of an empty list would read past its end; without landings these two
  // figures keep their defaults.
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
    // A column width applies only to the next item written, so cells made of several parts are
    // first put together as one string. The interval "72.2 .. 100.0 %" has 15 characters and fits
    // its 16.
    std::ostringstream interval, grasp, landing;
    interval << std::fixed << std::setprecision(1) << 100.0 * lo << " .. " << 100.0 * hi << " %";
    grasp << Cell(s.graspMedian, 3) << " / " << Cell(s.graspP95, 3);
    if (s.throws) {
      landing << Cell(s.landingMax, 1) << " / " << Cell(s.landingMedian, 1);
      // Tells how many runs the two landing figures leave out: 50 runs with 47 landings add "(3
      // not measured)".
      if (s.landings < s.runs) landing << "  (" << s.runs - s.landings << " not measured)";
    } else {
      landing << "-";
    }
    // The rate is computed only when there are runs; otherwise the cell shows a dash.
    out << std::left << std::setw(27) << s.name << std::setw(6) << s.runs << std::setw(9)
        << Cell(s.runs > 0 ? 100.0 * s.successes / s.runs : kNoFigure, 1) << std::setw(16)
        << interval.str() << std::setw(11) << s.unintendedReleases << std::setw(22) << grasp.str()
        << landing.str() << '\n';
    // Failures are grouped by their exact text and listed in alphabetical order, so reasons that
    // differ only in a number stay on separate lines.
    std::map<std::string, int> reasons;
    for (const TrialRun& r : runs) {
      if (r.interaction == s.name && !r.passed) ++reasons[r.why];
    }
    for (const auto& [why, count] : reasons) out << "    " << count << " x " << why << '\n';
  }
}

void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& o) {
  os << "{\"seed\":" << o.seed << ",\"jitter\":" << o.jitter
     << ",\"runs_per_interaction\":" << o.runs << ",\"interactions\":[";
  bool firstName = true;
  for (const TrialSummary& s : summaries) {
    // Interactions without runs are left out of the file, though the table still lists them.
    if (s.runs == 0) continue;
    // The comma depends on a flag and not on the position, since the first summaries may have been
    // skipped.
    os << (firstName ? "" : ",") << "{\"name\":" << JsonText(s.name) << ",\"runs\":" << s.runs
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
    // Starts afresh for each interaction, as its runs are picked out of the common list and the
    // first one can stand anywhere in it.
    bool first = true;
    for (const TrialRun& r : runs) {
      if (r.interaction != s.name) continue;
      os << (first ? "" : ",");
      WriteRun(os, r);
      first = false;
    }
    os << "]}";
  }
  // Closes the list and the outer object; the whole document is one line.
  os << "]}\n";
}

}  // namespace kova_app

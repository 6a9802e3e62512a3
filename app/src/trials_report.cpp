// The trials' summary table and JSON file.
#include "trials_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <utility>

namespace kova_app {

namespace {

// The interactions whose landing is compared with the ballistic point of the release.
bool Throws(const std::string& name) {
  return name == "throw";
}

// The 95 % Wilson interval of `k` successes in `n` runs.
std::pair<double, double> Wilson(int k, int n) {
  // With no runs nothing is known of the rate, so the interval is the whole range; this also keeps
  // n = 0 out of the divisions below.
  if (n == 0) return {0.0, 1.0};
  // 1.96 is the normal distribution's two-sided 95 % point. The interval keeps a width even at a
  // rate of 0 or 1: 20 successes in 20 runs give p = 1, z2n = 0.192, centre 0.919 and half 0.081,
  // so the table shows 83.9 .. 100.0 %.
  const double z = 1.96, p = double(k) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// The quotes are part of the result, so callers add none. Bytes from 0x80 up pass unchanged.
std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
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
  // JSON has no NaN or infinity; printing one would make the whole file unreadable to a parser.
  if (!std::isfinite(v)) return "null";
  std::ostringstream os;
  os << std::setprecision(6) << v;
  return os.str();
}

std::string Point(const glm::vec3& p) {
  return "[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
}

// A missing point is a bare null, while a point with one missing coordinate stays an array with
// null in that place.
std::string Point(const std::optional<glm::vec3>& p) {
  return p ? Point(*p) : "null";
}

// A failure reason with its measures and counts as N, so that the reasons of one kind are
// counted together (each run's own is in its line above the table and in the JSON).
std::string ReasonKind(const std::string& why) {
  // A leading whole number is taken as a count. Other whole numbers stay unless the last step
  // finds a unit after them, so "killed by signal 11" and "killed by signal 6" remain two kinds.
  std::string kind = std::regex_replace(why, std::regex("^[0-9]+ "), "N ");
  // Decimals go before whole numbers with a unit: the other way round "12.5 ms" would become "12.N
  // ms", and 12.5 and 13.5 would count as different reasons.
  kind = std::regex_replace(kind, std::regex("[0-9]+\\.[0-9]+"), "N");
  return std::regex_replace(kind, std::regex("[0-9]+ (ms|degrees)"), "N $1");
}

// "1.23" or "-" for a missing figure.
std::string Cell(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  std::ostringstream os;
  os << std::fixed << std::setprecision(decimals) << v;
  return os.str();
}

// Writes one object without a separator; the caller puts the comma. Values streamed directly take
// the stream's own number format, so a new field that can be non-finite must pass through Number
// to become null.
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
     << ",\"grasp_time_s\":" << Number(f.graspSeconds)
     << ",\"event_sequence\":" << JsonText(r.eventSequence) << ",\"item\":" << r.setting.item
     << ",\"seen_offset\":" << Point(p.seenOffset) << ",\"seen_scale\":" << Number(p.seenScale)
     << ",\"turn\":" << Point(p.turn) << ",\"finger_lag_s\":[" << p.fingerLag[0] << ','
     << p.fingerLag[1] << ',' << p.fingerLag[2] << ',' << p.fingerLag[3] << ',' << p.fingerLag[4]
     << "],\"squeeze\":" << p.squeeze << ",\"finger_noise_deg\":" << p.fingerNoiseDegrees
     << ",\"tremor_deg\":" << p.tremorDegrees << ",\"gap_at\":" << Number(r.setting.gapAt)
     << ",\"gap_s\":" << Number(r.setting.gapSeconds)
     << ",\"frame_gap\":" << (f.frameGap ? "true" : "false") << ",\"chatter\":" << f.chatter
     << ",\"put_down_error_cm\":" << Number(f.putDownErrorCm)
     << ",\"put_down_tilt_deg\":" << Number(f.putDownTiltDegrees)
     << ",\"visible_penetration_mm\":" << Number(f.visiblePenetrationMm) << ",\"opening_s\":["
     << Number(f.opening.left) << ',' << Number(f.opening.right) << ']';
  // These keys exist only for a run with throw figures, so a reader must test for them.
  // "throw_distance_m" and "landing_error_percent" are measured against the reference; the
  // "integrator_" pair holds the figures from the layer's own integration.
  if (f.thrown) {
    const ThrowFigures& t = *f.thrown;
    os << ",\"release_point\":" << Point(t.start.position)
       << ",\"release_velocity\":" << Point(t.start.releaseVelocity)
       << ",\"landing_point\":" << Point(t.landed) << ",\"ballistic_point\":" << Point(t.ballistic)
       << ",\"throw_speed\":" << Number(r.setting.throwSpeed)
       << ",\"hand_velocity\":" << Point(t.handVelocity)
       << ",\"reference_point\":" << Point(t.reference)
       << ",\"throw_distance_m\":" << Number(t.referenceDistance)
       << ",\"landing_error_percent\":" << Number(t.referenceErrorPercent)
       << ",\"release_speed_ratio\":" << Number(t.speedRatio)
       << ",\"leave_s\":" << Number(t.leaveSeconds)
       << ",\"integrator_throw_distance_m\":" << Number(t.distance)
       << ",\"integrator_landing_error_percent\":" << Number(t.errorPercent);
  }
  os << ",\"events\":[";
  for (size_t i = 0; i < r.events.size(); ++i) os << (i ? "," : "") << ToJsonLine(r.events[i]);
  os << "]}";
}

}  // namespace

// Collects the figures of the runs called `name` in lists, from which the medians and maxima are
// taken at the end. A name without runs gives runs = 0, which WriteTrialJson skips and the table
// still prints.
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
    grasps.push_back(f.graspSeconds);
    putDowns.push_back(f.putDownErrorCm);
    depths.push_back(f.visiblePenetrationMm);
    // Only finite errors may enter: the list's size becomes the count of landings, and a NaN would
    // upset the comparisons of max_element below.
    if (f.thrown && std::isfinite(f.thrown->errorPercent)) {
      landings.push_back(f.thrown->errorPercent);
    }
    if (s.throws) {
      // Every run of a throwing interaction adds either to references or to landingsMissing, so
      // the two add up to runs: 20 runs with 18 finite errors give 18 and 2.
      const bool measured = f.thrown && std::isfinite(f.thrown->referenceErrorPercent);
      if (measured) references.push_back(f.thrown->referenceErrorPercent);
      // Never dropped: a run whose throw did not land (or was no throw) is counted.
      s.landingsMissing += !measured;
      // Taken even when the landing is missing, so this median can cover more runs than the
      // landing figures.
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
  // max_element of an empty list returns its end, which must not be dereferenced; without landings
  // both fields keep kNoFigure.
  if (!landings.empty()) {
    s.landingMax = *std::max_element(landings.begin(), landings.end());
    s.landingMedian = Quantile(landings, 0.5);
  }
  return s;
}

// Prints rows in the order of `summaries`, each followed by its failure reasons. The setw values
// of the header and of the rows must be changed together, or the columns shift.
void PrintTrialTable(std::ostream& out, const std::vector<TrialSummary>& summaries,
                     const std::vector<TrialRun>& runs) {
  out << '\n'
      << std::left << std::setw(27) << "interaction" << std::setw(6) << "runs" << std::setw(9)
      << "success" << std::setw(16) << "95 % interval" << std::setw(11) << "unintended"
      << std::setw(22) << "grasp s median / p95" << std::setw(8) << "chatter" << std::setw(10)
      << "put cm" << std::setw(10) << "finger mm" << std::setw(24) << "landing % max / median"
      << std::setw(22) << "layer's landing %"
      << "speed ratio\n";
  for (const TrialSummary& s : summaries) {
    const auto [lo, hi] = Wilson(s.successes, s.runs);
    // setw pads only the next item written, so a cell made of several parts is first built as one
    // string.
    std::ostringstream interval, grasp, landing, layer;
    interval << std::fixed << std::setprecision(1) << 100.0 * lo << " .. " << 100.0 * hi << " %";
    grasp << Cell(s.graspMedian, 3) << " / " << Cell(s.graspP95, 3);
    // The fields cross over here: "landing %" shows the reference figures, and the landing fields
    // go under "layer's landing %".
    if (s.throws) {
      landing << Cell(s.referenceMax, 1) << " / " << Cell(s.referenceMedian, 1);
      if (s.landingsMissing > 0) landing << " (" << s.landingsMissing << " none)";
      layer << Cell(s.landingMax, 1) << " / " << Cell(s.landingMedian, 1);
    } else {
      landing << "-";
      layer << "-";
    }
    // With no runs the rate is a missing figure, which avoids a division by zero; 19 of 20 shows
    // as 95.0.
    out << std::left << std::setw(27) << s.name << std::setw(6) << s.runs << std::setw(9)
        << Cell(s.runs > 0 ? 100.0 * s.successes / s.runs : kNoFigure, 1) << std::setw(16)
        << interval.str() << std::setw(11) << s.unintendedReleases << std::setw(22) << grasp.str()
        << std::setw(8) << s.chatter << std::setw(10) << Cell(s.putDownMaxCm, 2) << std::setw(10)
        << Cell(s.penetrationMaxMm, 1) << std::setw(24) << landing.str() << std::setw(22)
        << layer.str() << (s.throws ? Cell(s.speedRatioMedian, 2) : "-") << '\n';
    // The map sorts the reasons by their text, not by how often they occur.
    std::map<std::string, int> reasons;
    for (const TrialRun& r : runs) {
      if (r.interaction == s.name && !r.passed) ++reasons[ReasonKind(r.why)];
    }
    for (const auto& [why, count] : reasons) out << "    " << count << " x " << why << '\n';
  }
}

void WriteTrialJson(std::ostream& os, const std::vector<TrialSummary>& summaries,
                    const std::vector<TrialRun>& runs, const TrialOptions& o) {
  os << "{\"profile\":\"" << TrialProfileName(o.profile) << "\",\"seed\":" << o.seed
     << ",\"jitter\":" << o.jitter << ",\"runs_per_interaction\":" << o.runs
     << ",\"interactions\":[";
  // Summaries without runs are skipped, so the position in the list cannot tell which object is
  // first; a flag decides on the comma.
  bool firstName = true;
  for (const TrialSummary& s : summaries) {
    if (s.runs == 0) continue;
    os << (firstName ? "" : ",") << "{\"name\":" << JsonText(s.name) << ",\"runs\":" << s.runs
       << ",\"successes\":" << s.successes << ",\"unintended_releases\":" << s.unintendedReleases
       << ",\"grasp_time_median_s\":" << Number(s.graspMedian)
       << ",\"grasp_time_p95_s\":" << Number(s.graspP95);
    os << ",\"chatter\":" << s.chatter << ",\"put_down_error_cm_max\":" << Number(s.putDownMaxCm)
       << ",\"visible_penetration_mm_max\":" << Number(s.penetrationMaxMm);
    if (s.throws) {
      os << ",\"landings_measured\":" << s.referenceLandings
         << ",\"landings_missing\":" << s.landingsMissing
         << ",\"landing_error_percent_max\":" << Number(s.referenceMax)
         << ",\"landing_error_percent_median\":" << Number(s.referenceMedian)
         << ",\"release_speed_ratio_median\":" << Number(s.speedRatioMedian)
         << ",\"integrator_landings_measured\":" << s.landings
         << ",\"integrator_landing_error_percent_max\":" << Number(s.landingMax)
         << ",\"integrator_landing_error_percent_median\":" << Number(s.landingMedian);
    }
    os << ",\"trials\":[";
    firstName = false;
    bool first = true;
    for (const TrialRun& r : runs) {
      // Runs are matched by name, so a run whose interaction has no summary is not written at all.
      if (r.interaction != s.name) continue;
      os << (first ? "" : ",");
      WriteRun(os, r);
      first = false;
    }
    os << "]}";
  }
  os << "]}\n";
}

}  // namespace kova_app

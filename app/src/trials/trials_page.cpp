// The trials' report page: the data of its charts, its tables and the failed runs in HTML.
#include "trials/trials_page.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "trials/trials_page_assets.h"

namespace kova_app {

namespace {

using nlohmann::json;

// NaN and infinities as null: a missing figure is drawn as none.
json Figure(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

// Gives an en dash for NaN and infinities, so callers can pass a missing figure straight in:
// Fixed(12.34, 1) is "12.3", Fixed(NaN, 1) is "–".
std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "–";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A landing against its reference point, in the throw's own frame: along the throw from the
// release point to the reference point (beyond it positive), and across it.
bool LandingOffset(const ThrowFigures& t, glm::vec2& offsetCm) {
  // JudgeRun sets a reference only for a throw that landed and left no earlier than the hand
  // opened, so a dropped item gets no point here.
  if (!t.landed || !t.reference) return false;
  // The flight is seen from above: the second component of these vectors holds the scene's z, and
  // height plays no part.
  const glm::vec2 release(t.start.position.x, t.start.position.z);
  const glm::vec2 reference(t.reference->x, t.reference->z);
  const glm::vec2 landed(t.landed->x, t.landed->z);
  const glm::vec2 along = reference - release;
  // A reference straight below the release gives no direction, and normalising a zero vector would
  // put NaN into the chart.
  if (glm::length(along) <= 0.f) return false;
  // The second axis is the first turned a quarter: (1, 0) gives (0, 1), so for a throw along +x a
  // positive offset across lies towards +z.
  const glm::vec2 forward = glm::normalize(along), left(-forward.y, forward.x);
  const glm::vec2 d = landed - reference;
  // Metres to centimetres. Released at (0, 0) with the reference at (2, 0), a landing at (2.1,
  // -0.05) has d = (0.1, -0.05) and comes out as 10 cm beyond and -5 cm across.
  offsetCm = 100.f * glm::vec2(glm::dot(d, forward), glm::dot(d, left));
  return true;
}

// The charts' data: one array per chart, the interactions in the trial's order.
json ChartData(const TrialReportInput& in) {
  // Every element is a pair led by a string, which makes nlohmann read the outer list as an
  // object. All keys exist from the start, so the page can ask each one whether it is empty even
  // when nothing was added.
  json data{{"order", json::array()},
            {"success", json::array()},
            {"grasp", json::array()},
            {"landing", json::array()},
            {"reasons", json::array()}};
  for (const TrialSummary& s : in.summaries) {
    // With no runs the rate below would be 0 / 0, so such an interaction gets neither a bar nor a
    // place in the order.
    if (s.runs == 0) continue;
    const auto [low, high] = Wilson(s.successes, s.runs);
    data["order"].push_back(s.name);
    // The leading 100.0 makes the division floating point: 19 of 20 gives 95, where 19 / 20 in
    // integers would give 0.
    data["success"].push_back({{"interaction", s.name},
                               {"runs", s.runs},
                               {"successes", s.successes},
                               {"rate", 100.0 * s.successes / s.runs},
                               {"low", 100.0 * low},
                               {"high", 100.0 * high}});
    // Counted by kind, so that failures whose full texts differ can share a bar. The map is sorted
    // by its key, which keeps the order of the reasons the same from one report to the next.
    std::map<std::string, int> reasons;
    for (const TrialRun& r : in.runs) {
      if (r.interaction == s.name && !r.passed) ++reasons[ReasonKind(r.why)];
    }
    for (const auto& [why, count] : reasons) {
      data["reasons"].push_back({{"interaction", s.name}, {"reason", why}, {"count", count}});
    }
  }
  for (const TrialRun& r : in.runs) {
    const TrialFigures& f = r.figures;
    // A run without a measured grasp is left out instead of being written as null, so an empty
    // array means that no grasp was measured at all.
    if (std::isfinite(f.graspSeconds)) {
      data["grasp"].push_back({{"interaction", r.interaction},
                               {"seconds", f.graspSeconds},
                               {"run", r.index},
                               {"passed", r.passed}});
    }
    // Holds nothing usable until LandingOffset returns true; it is read only inside the branch
    // that checks this.
    glm::vec2 offset;
    if (f.thrown && LandingOffset(*f.thrown, offset)) {
      // The seed goes as text because a JavaScript number is exact for integers only up to 2^53,
      // and a rounded seed would not replay the run.
      data["landing"].push_back({{"run", r.index},
                                 {"seed", std::to_string(r.seed)},
                                 {"along_cm", offset.x},
                                 {"across_cm", offset.y},
                                 {"error_percent", Figure(f.thrown->referenceErrorPercent)},
                                 {"distance_m", Figure(f.thrown->referenceDistance)},
                                 {"passed", r.passed}});
    }
  }
  return data;
}

// JSON that may stand inside a <script> element: no "</script>" or "<!--" can form.
std::string ScriptSafe(const json& j) {
  // dump() throws on a string that is not valid UTF-8, so interaction names and reasons have to be
  // UTF-8.
  std::string text = j.dump();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      out += "\\u003c";  // '<' occurs only inside strings, where the escape reads back as '<'
    } else {
      out += c;
    }
  }
  return out;
}

// Escapes both cells itself; callers pass plain text, and text escaped beforehand would show its
// entities.
void Row(std::ostream& os, const std::string& name, const std::string& value) {
  os << "<tr><th>" << HtmlEscaped(name) << "</th><td>" << HtmlEscaped(value) << "</td></tr>\n";
}

void Settings(std::ostream& os, const TrialReportInput& in) {
  const TrialOptions& o = in.options;
  // Streams print a float in its short form, 0.5, where std::to_string would give 0.500000.
  std::ostringstream seed, jitter;
  seed << o.seed;
  jitter << o.jitter;
  os << "<section id=\"settings\"><h2>Run settings</h2>\n<table class=\"settings\">\n";
  Row(os, "profile", TrialProfileName(o.profile));
  Row(os, "grasp rules", o.steadyGrasp ? "steady" : "as written");
  Row(os, "seed of the first run", seed.str());
  Row(os, "jitter", jitter.str());
  Row(os, "runs per interaction", std::to_string(o.runs));
  Row(os, "interactions", o.only.empty() ? "all" : o.only);
  if (o.shards > 1) {
    Row(os, "shard", std::to_string(o.shard) + " of " + std::to_string(o.shards));
  }
  Row(os, "runs in this report",
      std::to_string(in.runs.size()) + " of " + std::to_string(in.planned) +
          (in.complete ? "" : " (incomplete)"));
  os << "</table></section>\n";
}

// Leaves out interactions without runs just as ChartData does, so the rows match the bars of the
// success chart.
void SummaryTable(std::ostream& os, const TrialReportInput& in) {
  os << "<table class=\"summary\">\n<tr><th>interaction</th><th>runs</th><th>success</th>"
        "<th>95 % interval</th><th>grasp s median / p95</th><th>unintended releases</th>"
        "<th>chatter</th><th>landing % median / max</th></tr>\n";
  for (const TrialSummary& s : in.summaries) {
    if (s.runs == 0) continue;
    const auto [low, high] = Wilson(s.successes, s.runs);
    // Wilson's bounds are shares and are scaled to percent here. The landing cell shows a single
    // dash for an interaction without throws; elsewhere Fixed puts a dash for each figure that is
    // missing.
    os << "<tr><td>" << HtmlEscaped(s.name) << "</td><td>" << s.runs << "</td><td>"
       << Fixed(100.0 * s.successes / s.runs, 1) << " %</td><td>" << Fixed(100.0 * low, 1) << " .. "
       << Fixed(100.0 * high, 1) << " %</td><td>" << Fixed(s.graspMedian, 3) << " / "
       << Fixed(s.graspP95, 3) << "</td><td>" << s.unintendedReleases << "</td><td>" << s.chatter
       << "</td><td>"
       << (s.throws ? Fixed(s.referenceMedian, 1) + " / " + Fixed(s.referenceMax, 1) : "–")
       << "</td></tr>\n";
  }
  os << "</table>\n";
}

// A chart's place, or a line saying why there is none.
void Chart(std::ostream& os, const char* id, bool drawn, const char* none) {
  // Both `id` and `none` are written unescaped, so they have to be literals of this program, not
  // text from a run.
  if (drawn) {
    os << "<div class=\"chart\" id=\"" << id << "\"></div>\n";
  } else {
    os << "<p class=\"none\">" << none << "</p>\n";
  }
}

std::string MomentText(const FailureMoment& m) {
  // MomentOfFailure marks the end of the run with kNever, which has no time to print: "at the end
  // of the run", against "at the grasp, 3.42 s of scene time".
  if (!std::isfinite(m.at)) return "at " + m.what;
  return "at " + m.what + ", " + Fixed(m.at, 2) + " s of scene time";
}

void FailedRuns(std::ostream& os, const TrialReportInput& in) {
  // Keyed by the run's position in in.runs, not by its printed index. The pointers refer into
  // in.pictures, which must stay unchanged while the section is written.
  std::map<size_t, const FailurePicture*> pictureOf;
  for (const FailurePicture& p : in.pictures.pictures) pictureOf[p.run] = &p;
  os << "<section id=\"failures\"><h2>Failed runs</h2>\n";
  if (in.pictures.unavailable.empty()) {
    os << "<p>Each failed run is played again alone by its seed and pictured at the moment it "
          "went wrong; the first "
       << kPicturedFailuresPerInteraction
       << " failed runs of each interaction are pictured, the others listed.</p>\n";
  } else {
    os << "<p class=\"warning\">Pictures are not available: "
       << HtmlEscaped(in.pictures.unavailable) << ".</p>\n";
  }
  bool any = false;
  for (const TrialSummary& s : in.summaries) {
    // The heading counts from the summary while the entries below come from in.runs, so both have
    // to describe the same set of runs.
    const int failed = s.runs - s.successes;
    if (failed == 0) continue;
    any = true;
    os << "<h3>" << HtmlEscaped(s.name) << ": " << failed << " of " << s.runs
       << " runs failed</h3>\n";
    // Walked by position because that is the key of pictureOf.
    for (size_t i = 0; i < in.runs.size(); ++i) {
      const TrialRun& r = in.runs[i];
      if (r.interaction != s.name || r.passed) continue;
      os << "<div class=\"run\"><p><b>run " << r.index << "</b>, seed <code>" << r.seed
         << "</code>: " << HtmlEscaped(r.why) << "</p>\n<pre class=\"replay\">kova_app "
         << HtmlEscaped(ReplayCommand(r, in.options)) << "</pre>\n";
      // A failed run without an entry here is still listed with its reason and replay command.
      if (const auto p = pictureOf.find(i); p != pictureOf.end()) {
        const FailurePicture& pic = *p->second;
        // Image and problem are checked separately, so a run can show either, both or neither.
        if (!pic.jpeg.empty()) {
          os << "<figure><img alt=\"" << HtmlEscaped(s.name + " run " + std::to_string(r.index))
             << "\" src=\"data:image/jpeg;base64," << Base64(pic.jpeg) << "\"><figcaption>"
             << HtmlEscaped(MomentText(pic.moment)) << "</figcaption></figure>\n";
        }
        if (!pic.problem.empty()) {
          os << "<p class=\"warning\">" << HtmlEscaped(pic.problem) << "</p>\n";
        }
      }
      os << "</div>\n";
    }
  }
  if (!any) os << "<p class=\"none\">Every run passed.</p>\n";
  os << "</section>\n";
}

}  // namespace

// Goes through the text once, character by character, so the & of an entity just written is not
// escaped again. Both kinds of quote are covered, which lets the result stand inside an attribute
// such as alt.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap round to a huge number for an empty or
  // one-byte input.
  for (; i + 2 < bytes.size(); i += 3) {
    // Each byte passes through uint8_t first: where char is signed, a byte of 0x80 or more would
    // otherwise extend its sign over the other bytes of the group.
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                       uint8_t(bytes[i + 2]);
    // Takes the 24 bits six at a time from the top: "Man" is 0x4D616E, which splits into 19, 22, 5
    // and 46, the digits "TWFu".
    for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  // One or two bytes are left over. The missing ones count as zero bits and = fills the group to
  // four characters: "M" becomes "TQ==" and "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v =
        uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0u);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Builds the whole page in memory and returns it, carrying its styles, scripts, data and pictures
// inline.
std::string TrialReportPage(const TrialReportInput& in) {
  // Made before any markup, because whether an array is empty decides below between a chart's
  // place and a line of text.
  const json data = ChartData(in);
  std::ostringstream header;
  PrintTrialHeader(header, in.options);
  // The printed header serves as both the page title and the line under the heading, without its
  // final newline.
  std::string title = header.str();
  if (!title.empty() && title.back() == '\n') title.pop_back();

  std::ostringstream os;
  // Style and libraries go in unescaped, so none of them may contain its own closing tag. Vega
  // comes before Vega-Lite and both before Vega-Embed, since the later ones build on the earlier.
  os << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
     << "<title>" << HtmlEscaped(title) << "</title>\n<style>\n"
     << page_assets::kStyle
     << "</style>\n"
     // Before the libraries, so that an error anywhere on the page is shown on it.
     << "<script>\nwindow.pageErrors = [];\n"
        "function showPageError(text) {\n"
        "  window.pageErrors.push(String(text));\n"
        "  var p = document.createElement('pre');\n"
        "  p.className = 'js-error';\n"
        "  p.textContent = 'JS-ERROR: ' + text;\n"
        "  (document.body || document.documentElement).appendChild(p);\n"
        "}\n"
        "window.onerror = function (message, source, line) {\n"
        "  showPageError(message + ' (line ' + line + ')');\n"
        "};\n"
        "window.addEventListener('unhandledrejection', function (e) {\n"
        "  showPageError(e.reason);\n"
        "});\n</script>\n"
     << "<script>\n"
     << page_assets::kVega << "\n</script>\n"
     << "<script>\n"
     << page_assets::kVegaLite << "\n</script>\n"
     << "<script>\n"
     << page_assets::kVegaEmbed << "\n</script>\n"
     << "</head>\n<body>\n<header><h1>Interaction trials</h1>\n<p>" << HtmlEscaped(title)
     << "</p>\n";
  if (!in.complete) {
    os << "<p class=\"warning\">Incomplete: " << in.runs.size() << " of " << in.planned
       << " runs finished; the figures are of those.</p>\n";
  }
  os << "</header>\n";

  os << "<section id=\"success\"><h2>Success rate</h2>\n<p>Per interaction the share of runs "
        "that passed, with its 95 % interval (Wilson).</p>\n";
  // `data` is const, and looking up an absent key in a const json object is undefined; this relies
  // on ChartData having created every key.
  Chart(os, "chart-success", !data["success"].empty(), "No run finished.");
  SummaryTable(os, in);
  os << "</section>\n<section id=\"grasp\"><h2>Grasp time</h2>\n<p>From the first touch of the "
        "item to its grasp, one dot per run.</p>\n";
  Chart(os, "chart-grasp", !data["grasp"].empty(), "No run measured a grasp.");
  os << "</section>\n<section id=\"landing\"><h2>Throw landings against the reference</h2>\n"
        "<p>Where each thrown item came down, from the point a plain ballistic flight from the "
        "hand's velocity at release reaches (the cross), along the throw and across it.</p>\n";
  Chart(os, "chart-landing", !data["landing"].empty(), "No throw landed to compare.");
  os << "</section>\n<section id=\"reasons\"><h2>Failure reasons</h2>\n";
  Chart(os, "chart-reasons", !data["reasons"].empty(), "Every run passed.");
  os << "</section>\n";
  FailedRuns(os, in);
  Settings(os, in);
  // The data element is not run as a script, because of its type. It and the chart places stand
  // before the chart script, which runs as soon as the browser reaches it and can use only what
  // has already been parsed.
  os << "<script type=\"application/json\" id=\"trial-data\">" << ScriptSafe(data)
     << "</script>\n<script>\n"
     << page_assets::kCharts << "</script>\n</body>\n</html>\n";
  return os.str();
}

}  // namespace kova_app

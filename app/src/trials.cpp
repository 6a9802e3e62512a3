// The interaction trials: the table run's interactions, each many times under a perturbed hand.
#include "app/trials.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "app/scenario_runner.h"
#include "engine/application.h"
#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "table_run.h"

namespace kova_app {

namespace {

// Plays table interactions many times with varied hand motion and frame rates, and reports how
// often each succeeds. TrialsMain checks the arguments and calls RunTrials, which derives a seed
// for each run with TrialSeed and passes it to RunTrial; that turns the seed into a setting
// through PerturbedSetting and plays one interaction in a world of its own. RunTrials then prints
// success rates with their intervals and can write the runs as JSON. The variation comes from the
// seed by way of SplitMix, whose state moves on with each number drawn.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform numbers from our own generator, so that a seed gives the same run with any library.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  float Uniform(float lo, float hi) {
    // The top 53 bits scaled by 2^-53 fit a double exactly and give u from 0 up to but not
    // including 1. With lo -0.006, hi 0.006 and u 0.75 the result is 0.003.
    const double u = static_cast<double>(SplitMix(state_) >> 11) * 0x1.0p-53;
    return static_cast<float>(lo + (hi - lo) * u);
  }
  float Spread(float half) { return Uniform(-half, half); }
  uint32_t Word() { return static_cast<uint32_t>(SplitMix(state_)); }

 private:
  uint64_t state_;
};

// The simulator's per-hand frame rate, looked up in the library the session loaded.
void SetGloveFrameRate(double hz) {
  void* library = nullptr;
  try {
    library = KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError&) {
    return;
  }
  auto set = reinterpret_cast<void (*)(double)>(dlsym(library, "kovaSim_SetFrameRate"));
  if (set != nullptr) set(hz);
}

// The 95 % Wilson interval of `k` successes in `n` runs.
std::pair<double, double> Wilson(int k, int n) {
  if (n == 0) return {0.0, 1.0};
  const double z = 1.96, p = double(k) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  // For k = 10 and n = 10, z2n is 0.384, centre 0.861 and half 0.139, so the interval is 0.722 to
  // 1.0. The limits take off what rounding adds beyond 0 and 1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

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

void WriteJson(std::ostream& os, const std::vector<TrialRun>& runs, const TrialOptions& o) {
  os << "{\"seed\":" << o.seed << ",\"jitter\":" << o.jitter
     << ",\"runs_per_interaction\":" << o.runs << ",\"interactions\":[";
  bool firstName = true;
  // Grouped in the order of TableInteractionNames, not of the runs. The runs are walked twice
  // because the counts stand before the list of trials.
  for (const std::string& name : TableInteractionNames()) {
    int n = 0, k = 0;
    for (const TrialRun& r : runs) {
      if (r.interaction != name) continue;
      ++n;
      k += r.passed;
    }
    if (n == 0) continue;
    os << (firstName ? "" : ",") << "{\"name\":" << JsonText(name) << ",\"runs\":" << n
       << ",\"successes\":" << k << ",\"trials\":[";
    firstName = false;
    bool first = true;
    for (const TrialRun& r : runs) {
      if (r.interaction != name) continue;
      const kova_puppet::PuppetParams& p = r.setting.params;
      os << (first ? "" : ",") << "{\"index\":" << r.index << ",\"seed\":" << r.seed
         << ",\"passed\":" << (r.passed ? "true" : "false") << ",\"why\":" << JsonText(r.why)
         << ",\"engine_hz\":" << r.setting.engineHz << ",\"glove_hz\":" << r.setting.gloveHz
         << ",\"approach_offset\":[" << p.approachOffset.x << ',' << p.approachOffset.y << ','
         << p.approachOffset.z << "],\"approach_angle\":" << p.approachAngle << ",\"yaw\":" << p.yaw
         << ",\"reach_s\":" << p.reachSeconds << ",\"descend_s\":" << p.descendSeconds
         << ",\"close_s\":" << p.closeSeconds << ",\"open_s\":" << p.openSeconds
         << ",\"hold_s\":" << p.holdSeconds << ",\"curl\":" << p.curl
         << ",\"tremor_m\":" << p.tremorAmplitude << ",\"tremor_hz\":" << p.tremorHz
         << ",\"events\":[";
      for (size_t i = 0; i < r.events.size(); ++i) {
        os << (i ? "," : "") << ToJsonLine(r.events[i]);
      }
      os << "]}";
      first = false;
    }
    os << "]}";
  }
  os << "]}\n";
}

}  // namespace

// Index 0 keeps the seed itself, so a failed run can be replayed as the only run of a new call,
// given the seed printed for it. For other indices the multiplier is odd and SplitMix maps states
// one to one, so no two of them share a seed.
uint64_t TrialSeed(uint64_t seed, int index) {
  if (index == 0) return seed;
  uint64_t state = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(index));
  return SplitMix(state);
}

// A jitter of 0 or less gives the default setting, whatever the seed. Otherwise the values are
// drawn one after another from a single Dice, so a draw added or moved changes those after it and
// old seeds replay differently.
TrialSetting PerturbedSetting(uint64_t seed, float jitter) {
  TrialSetting s;
  if (jitter <= 0.0f) return s;
  Dice dice(seed);
  const float j = jitter;
  kova_puppet::PuppetParams& p = s.params;
  // Where the last reach starts and how the hand is turned: a few millimetres to a centimetre,
  // a few degrees.
  p.approachOffset += j * glm::vec3(dice.Spread(0.006f), dice.Spread(0.006f), dice.Spread(0.006f));
  p.approachAngle += j * dice.Spread(4.0f);
  p.yaw += j * dice.Spread(4.0f);
  // The timing of each phase: tens of milliseconds.
  auto timing = [&](float& t, float half, float least) {
    // `least` keeps a phase from shrinking to nothing: with a spread of 0.08 and jitter 10 a draw
    // can take up to 0.8 s off.
    t = std::max(least, t + j * dice.Spread(half));
  };
  timing(p.reachSeconds, 0.08f, 0.2f);
  timing(p.descendSeconds, 0.05f, 0.15f);
  timing(p.closeSeconds, 0.04f, 0.08f);
  timing(p.openSeconds, 0.04f, 0.06f);
  timing(p.holdSeconds, 0.04f, 0.08f);
  timing(p.carrySeconds, 0.08f, 0.2f);
  // How far the fingers close, and a wrist that is never quite still.
  p.curl = std::clamp(1.0f + j * dice.Uniform(-0.04f, 0.08f), 0.5f, 1.5f);
  p.tremorAmplitude = j * dice.Uniform(0.0005f, 0.0015f);
  // Not scaled by jitter; the amplitude above is what fades with it.
  p.tremorHz = dice.Uniform(4.0f, 10.0f);
  p.tremorSeed = dice.Word();
  // Engine frame rates of real headsets (72 .. 120 Hz about 90), glove rates of 90 .. 120 Hz.
  s.engineHz = std::clamp(90.0f + j * dice.Uniform(-18.0f, 30.0f), 45.0f, 144.0f);
  s.gloveHz = std::clamp(120.0f - j * dice.Uniform(0.0f, 30.0f), 45.0f, 240.0f);
  return s;
}

TrialRun RunTrial(const std::string& interaction, int index, uint64_t seed, float jitter) {
  TrialRun result;
  result.interaction = interaction;
  result.index = index;
  result.seed = seed;
  result.setting = PerturbedSetting(seed, jitter);

  std::ostringstream lines, log;
  {
    // These objects are destroyed at the end of the block, the run before the driver and world it
    // was built on, and all before the text is collected below.
    ScenarioLog scenarioLog(log, false);
    SimulatorLink link = SimulatorLink::Open();
    if (link.available) {
      link.SetManualClock(1);
      link.SetStatusDrift(0);
    }
    SetGloveFrameRate(result.setting.gloveHz);
    link.gloveHz = result.setting.gloveHz;
    engine::World world;
    ScenarioDriver driver(world, link, 1.0f / result.setting.engineHz);
    ProgressLines progress(lines);
    TableRun run(driver, scenarioLog, progress, log, world, link, result.setting.params,
                 interaction);
    run.Run();
    result.events = run.trace;
    // The run was limited to one interaction, so its result is the first entry; no entry means
    // that the name matched nothing.
    if (run.results.empty()) {
      result.why = "no such interaction";
    } else {
      result.passed = run.results.front().passed;
      result.why = run.results.front().why;
    }
  }
  // The rate belongs to the loaded library and would otherwise carry over into whatever runs next
  // in this process.
  SetGloveFrameRate(120.0);
  result.trace = lines.str() + log.str();
  return result;
}

// Returns 0 if every run passed, 1 if one failed or the JSON file could not be written, and 2 if
// `only` matches no interaction.
int RunTrials(const TrialOptions& options, std::ostream& out, std::ostream& err,
              std::vector<TrialRun>* collected) {
  std::vector<std::string> names;
  for (const std::string& n : TableInteractionNames()) {
    if (options.only.empty() || options.only == n) names.push_back(n);
  }
  if (names.empty()) {
    err << "trials: no interaction is named \"" << options.only << "\"\n";
    return 2;
  }
  out << "kova_app trials: " << options.runs << " runs per interaction, seed " << options.seed
      << ", jitter " << options.jitter << '\n';
  std::vector<TrialRun> runs;
  for (const std::string& name : names) {
    for (int i = 0; i < options.runs; ++i) {
      // The seed depends on i and not on the name, so run 3 of each interaction gets the same hand
      // and frame rates.
      runs.push_back(RunTrial(name, i, TrialSeed(options.seed, i), options.jitter));
      const TrialRun& r = runs.back();
      if (options.runs == 1) out << r.trace;
      if (!r.passed) {
        out << "  " << name << " run " << i << " failed: " << r.why << "  (replay: trials --only \""
            << name << "\" --seed " << r.seed << " --runs 1 --jitter " << options.jitter << ")\n";
      }
    }
  }

  out << '\n'
      << std::left << std::setw(28) << "interaction" << std::setw(8) << "runs" << std::setw(10)
      << "success"
      << "95 % interval\n";
  bool all = true;
  for (const std::string& name : names) {
    int n = 0, k = 0;
    std::map<std::string, int> reasons;
    for (const TrialRun& r : runs) {
      if (r.interaction != name) continue;
      ++n;
      k += r.passed;
      if (!r.passed) ++reasons[r.why];
    }
    all = all && k == n;
    const auto [lo, hi] = Wilson(k, n);
    out << std::left << std::setw(28) << name << std::setw(8) << n << std::fixed
        << std::setprecision(1) << std::setw(10) << 100.0 * k / n << 100.0 * lo << " .. "
        << 100.0 * hi << " %" << std::defaultfloat << '\n';
    for (const auto& [why, count] : reasons) out << "    " << count << " x " << why << '\n';
  }
  if (!options.jsonFile.empty()) {
    std::ofstream json(options.jsonFile, std::ios::trunc);
    WriteJson(json, runs, options);
    // One check after the writing also covers a file that did not open, since output to a failed
    // stream is dropped.
    if (!json) {
      err << "trials: cannot write " << options.jsonFile << '\n';
      all = false;
    }
  }
  if (collected != nullptr) *collected = std::move(runs);
  return all ? 0 : 1;
}

int TrialsMain(int argc, char** argv) {
  TrialOptions options;
  std::string dataFolder;
  const char* usage =
      "usage: trials [--runs N] [--seed S] [--jitter SCALE] [--only NAME] [--json FILE] "
      "[--data-dir DIR]\n";
  auto bad = [&](const std::string& what) {
    std::cerr << "trials: " << what << '\n' << usage;
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Only looked at here; the ++i at the end of the loop steps over it, as the options that get
    // there all take a value.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    const bool hasValue = value != nullptr && value[0] != '\0';
    char* end = nullptr;
    if (arg == "--runs") {
      const long n = hasValue ? std::strtol(value, &end, 10) : 0;
      // hasValue is tested first because `end` is still null without a value. "12x" fails on the x
      // left at *end.
      if (!hasValue || *end != '\0' || n < 1 || n > 100000)
        return bad("--runs needs a whole number from 1 to 100000");
      options.runs = static_cast<int>(n);
    } else if (arg == "--seed") {
      const unsigned long long s = hasValue ? std::strtoull(value, &end, 10) : 0;
      // strtoull accepts a minus sign and wraps, so "-1" would otherwise become
      // 18446744073709551615.
      if (!hasValue || *end != '\0' || value[0] == '-') return bad("--seed needs a whole number");
      options.seed = s;
    } else if (arg == "--jitter") {
      const float f = hasValue ? std::strtof(value, &end) : -1.0f;
      // "nan" would pass both range tests, as its comparisons are false, so isfinite has to refuse
      // it. 0 is allowed and plays the default setting.
      if (!hasValue || *end != '\0' || !std::isfinite(f) || f < 0.0f || f > 10.0f)
        return bad("--jitter needs a scale from 0 to 10");
      options.jitter = f;
    } else if (arg == "--only") {
      if (!hasValue) return bad("--only needs an interaction's name");
      const auto& names = TableInteractionNames();
      if (std::find(names.begin(), names.end(), value) == names.end()) {
        std::string known;
        for (const std::string& n : names) known += " \"" + n + "\"";
        return bad(std::string("no interaction is named \"") + value + "\"; there are" + known);
      }
      options.only = value;
    } else if (arg == "--json") {
      if (!hasValue) return bad("--json needs a file");
      options.jsonFile = value;
    } else if (arg == "--data-dir") {
      if (!hasValue) return bad("--data-dir needs a folder");
      dataFolder = value;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    } else {
      return bad("unknown argument \"" + arg + "\"");
    }
    ++i;
  }
  const std::string folder = ScenarioDataFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "trials: cannot create the data folder " << folder << ": " << ec.message() << '\n';
    return 1;
  }
  engine::Application::SetPersistentDataPath(folder);
  return RunTrials(options, std::cout, std::cerr);
}

}  // namespace kova_app

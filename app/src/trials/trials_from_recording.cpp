// Trials on a recording's hands: the recorded session replayed run after run under the
// perturbations a person's hand brings along the way (wrist tremor, finger-joint noise), each
// run judged by whether it gives the recording's own application events.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/output/json.h"
#include "app/scenarios/table_events.h"
#include "app/scenes/table_scene.h"
#include "app/trials/trials.h"
#include "recorder/recording.h"

namespace kova_app {

namespace {

// The events of a replay's trace without their times: what happened, in order.
std::vector<std::string> EventsOf(const std::string& traceFile) {
  std::vector<std::string> events;
  std::ifstream in(traceFile);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions marks a broken line as discarded, so it is skipped like a line
    // that holds no table event.
    const Json j = Json::parse(line, nullptr, false);
    TableEvent e;
    if (!j.is_discarded() && ReadTableEvent(j, e)) events.push_back(Describe(e));
  }
  return events;
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Replays `file` in a process of its own (the glove session is one per process); the events of
// its trace, or false.
bool ReplayEvents(const std::string& file, const std::string& folder, const std::string& extra,
                  std::vector<std::string>& events) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The link names the running executable, so the replays use this same program whatever name or
  // folder it was started from.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string trace = folder + "/trace.jsonl";
  const std::string command = Quoted(program) + " replay " + Quoted(file) + " --trace " +
                              Quoted(trace) + " --data-dir " + Quoted(folder) + " " + extra +
                              " >/dev/null 2>&1";
  // Any nonzero status counts as a failed replay, and `events` is then left as it was. The output
  // was discarded, so the status and the trace are all that comes back.
  if (std::system(command.c_str()) != 0) return false;
  events = EventsOf(trace);
  return true;
}

}  // namespace

// Replays the recording once unperturbed, then options.runs times under tremor and finger noise,
// and compares the event lists. Returns 0 only when all runs match.
int RunRecordingTrials(const std::string& file, const TrialOptions& options, std::ostream& out,
                       std::ostream& err) {
  kova_rec::Recording recording;
  std::string error;
  if (!kova_rec::ReadRecording(file, recording, error, false)) {
    err << "trials: " << error << '\n';
    return 1;
  }
  if (recording.scene() != kTableSceneName) {
    err << "trials: " << file << " is a recording of the scene \"" << recording.scene()
        << "\"; the trials play the hands of a recording of \"" << kTableSceneName << "\"\n";
    return 1;
  }
  // The process number in the name keeps trials running at the same time out of each other's
  // folders.
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("kova_trials_recording_" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  std::vector<std::string> recorded;
  // The reference is what this program makes of the hands when nothing is added, so a run differs
  // from it only through its perturbation settings.
  if (!ReplayEvents(file, (work / "recorded").string(), "", recorded)) {
    err << "trials: " << file << " could not be replayed (kova_app replay " << file
        << " says why)\n";
    // The work folder exists from here on, so a return has to remove it first.
    std::filesystem::remove_all(work);
    return 1;
  }
  out << "trials on the hands of " << file << ": " << options.runs << " runs, "
      << TrialProfileName(options.profile) << " profile, jitter " << options.jitter
      << "; a run passes when it gives the recording's " << recorded.size() << " events\n";
  int passed = 0;
  for (int i = 0; i < options.runs; ++i) {
    // Each seed comes from the base seed and the run's index, not from the run before it.
    const uint64_t seed = TrialSeed(options.seed, i);
    const kova_puppet::PuppetParams p =
        ProfileSetting(options.profile, seed, options.jitter).params;
    std::ostringstream extra;
    // Only the tremor and the finger noise of the profile's setting reach the replay. The replay
    // takes a single seed, so the two seeds are combined into one.
    extra << "--tremor " << p.tremorAmplitude << " --tremor-hz " << p.tremorHz << " --finger-noise "
          << p.fingerNoiseDegrees << " --seed " << (p.fingerNoiseSeed ^ p.tremorSeed);
    std::vector<std::string> events;
    const std::string folder = (work / ("run" + std::to_string(i))).string();
    // The amplitude is in metres: 0.0015 is printed as 1.5 mm. The line stays open until the
    // replay's result is appended.
    out << "run " << i << " seed " << seed << std::fixed << std::setprecision(1) << " (tremor "
        << p.tremorAmplitude * 1000.0f << " mm at " << p.tremorHz << " Hz, finger noise "
        << p.fingerNoiseDegrees << " degrees)" << std::defaultfloat << ": ";
    // A replay that fails counts as a failed run, and the remaining runs are still played.
    if (!ReplayEvents(file, folder, extra.str(), events)) {
      out << "FAILED: the replay did not finish\n";
      continue;
    }
    // The length of the common beginning. If the recording gave A, B, C and the run A, C, it is 1
    // and the message names event 2, C against B.
    size_t same = 0;
    while (same < events.size() && same < recorded.size() && events[same] == recorded[same]) {
      ++same;
    }
    // Both lengths must match: a run that stops early, or adds events at the end, agrees on its
    // whole common part and still fails.
    if (same == events.size() && same == recorded.size()) {
      out << "ok\n";
      ++passed;
    } else {
      out << "FAILED: event " << same + 1 << " is "
          << (same < events.size() ? events[same] : "missing") << ", recorded "
          << (same < recorded.size() ? recorded[same] : "none") << '\n';
    }
  }
  std::filesystem::remove_all(work);
  out << passed << " of " << options.runs << " runs gave the recorded events\n";
  return passed == options.runs ? 0 : 1;
}

}  // namespace kova_app

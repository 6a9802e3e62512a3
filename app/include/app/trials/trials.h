// The interaction trials of kova_app: every interaction of the table run many times, each run
// on a fresh scene with the hand's path perturbed the way a person's hand differs from one try
// to the next, deterministic for a seed, with success rates, failure reasons, unintended
// releases, grasp times and throw landings at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/scenarios/table_events.h"
#include "app/trials/trials_figures.h"
#include "puppeteer/hand_puppeteer.h"

namespace engine {
class World;
}

namespace kova_app {

struct TableScene;

// How the runs perturb the hand: a person's hand (what people do, the default), or the
// table run's path with the small perturbations of a scripted hand.
enum class TrialProfile { kPerson, kScripted };

const char* TrialProfileName(TrialProfile profile);

struct TrialOptions {
  TrialProfile profile = TrialProfile::kPerson;
  int runs = 100;            // per interaction
  uint64_t seed = 1;         // run 0 plays with this seed, run i with TrialSeed(seed, i)
  float jitter = 1.0f;       // scale of every perturbation (0: the unperturbed table run)
  std::string only;          // one interaction by its short name ("pinch"); all when empty
  std::string jsonFile;      // every run's parameters and outcome
  std::string reportFolder;  // the report page, reportFolder/index.html
  int jobs = 1;              // processes playing runs side by side (1: this one alone)
  bool quiet = false;        // no progress line on the error stream
  int shard = 1;             // plays the shard-th of `shards` disjoint slices of the runs
  int shards = 1;

  // The interaction layer's steady-grasp setting, as the program has it (false: as written).
  bool steadyGrasp = true;
};

// What one run varies: the puppeteer's path settings, the two frame rates, and for a
// person the item, the throw and a stretch without glove frames.
struct TrialSetting {
  kova_puppet::PuppetParams params;
  float engineHz = 90.0f;
  float gloveHz = 120.0f;
  int32_t item = -1;        // the item pinched, thrown or clapped (TableItemId); -1: the usual
  float throwSpeed = 0.0f;  // at release (m/s); 0: the table run's own swing
  float throwAimX = 0.0f;   // the point of the table top the throw is aimed at (m)
  float throwAimZ = 0.0f;
  double gapAt = -1.0;      // the glove frames stop at this share of the hands' paths; -1 never
  double gapSeconds = 0.0;  // for this long
};

struct TrialRun {
  std::string interaction;
  int index = 0;
  uint64_t seed = 0;  // replays alone with --seed this --runs 1
  TrialSetting setting;
  bool passed = false;
  std::string why;  // the failure reason; empty when passed
  // The table run's check of the events against its scripted sequence; empty when they were
  // exactly those (reported; the verdict goes by outcome).
  std::string eventSequence;
  std::vector<TableEvent> events;  // the application events of the run
  TrialFigures figures;
  std::string trace;  // the run's progress lines
};

// The interaction layer's rules a trial plays with, for as long as it lives: the steady-grasp
// setting and the rendered fingers limited by what they touch, as the program has them, or
// (steady false) the library's defaults; the rules before are restored at its end.
class TrialGraspRules {
 public:
  explicit TrialGraspRules(bool steady);
  ~TrialGraspRules();
  TrialGraspRules(const TrialGraspRules&) = delete;
  TrialGraspRules& operator=(const TrialGraspRules&) = delete;

 private:
  bool steadyBefore_;
  bool limitedBefore_;
};

// The seed of run `index` of a trial seeded `seed` (the seed itself for run 0).
uint64_t TrialSeed(uint64_t seed, int index);
// The perturbed setting a run seeded `seed` plays at `jitter`.
TrialSetting PerturbedSetting(uint64_t seed, float jitter);

// The setting a run seeded `seed` plays in the profile at `jitter`.
TrialSetting ProfileSetting(TrialProfile profile, uint64_t seed, float jitter);

// Told once of the world and the scene as they stand after the first frame at or past scene
// time `at`, or at the end of the run when it ends before (or `at` is kNever): a picture of one
// moment of a run hangs here.
struct TrialMomentHook {
  double at = kNever;
  std::function<void(const engine::World&, const TableScene&)> take;
};

// Plays one interaction once, on a fresh world and scene; `moment`, when given, is told of its
// moment.
TrialRun RunTrial(const std::string& interaction, int index, uint64_t seed, float jitter,
                  TrialProfile profile = TrialProfile::kPerson,
                  const TrialMomentHook* moment = nullptr);

// Runs the trials (side by side in worker processes when options.jobs is not 1) and prints the
// summary; 0 when every run passed, 1 otherwise, 2 for an unknown interaction or an output
// file that cannot be written, 130 when SIGINT or SIGTERM stopped it (what finished is
// reported and written, marked incomplete).
int RunTrials(const TrialOptions& options, std::ostream& out, std::ostream& err,
              std::vector<TrialRun>* runs = nullptr);

// The hands of a recording of "TableScene_1" (kova_app record --out FILE table) replayed
// options.runs times, each run under the perturbations a person's hand brings along a path
// already made (the wrist tremor and finger-joint noise of ProfileSetting for the run's seed),
// each in a process of its own; a run passes when it gives the recording's application events
// (key, object, hand, type, in order). 0 when every run passed; 1 otherwise, and for a file
// that is not a recording of the table.
int RunRecordingTrials(const std::string& file, const TrialOptions& options, std::ostream& out,
                       std::ostream& err);

class CommandLine;

// The subcommand "trials" ([--profile person|scripted] [--runs N] [--seed S] [--jitter SCALE]
// [--only NAME] [--json FILE] [--report DIR] [--jobs N] [--quiet] [--shard K/N]
// [--data-dir DIR]), and the
// hidden "trials-worker" its worker processes run.
void AddTrialsCommand(CommandLine& line);

// The subcommand "trials-merge FILES... --json OUT [--report DIR]": the shards' JSON files as
// one trial.
void AddTrialsMergeCommand(CommandLine& line);

}  // namespace kova_app

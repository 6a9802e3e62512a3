// kova_app trials-merge: the JSON files of a trial's shards (played on other machines, by a
// scheduler) read back into the report and the JSON file one process would have given.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "app/cli/command_line.h"
#include "app/cli/stop_signal.h"
#include "app/output/json.h"
#include "app/scenarios/scenario_runner.h"
#include "app/trials/trials.h"
#include "app/trials/trials_record.h"
#include "output/output_file.h"
#include "trials/trials_page.h"
#include "trials/trials_plan.h"
#include "trials/trials_report.h"

namespace kova_app {

namespace {

// A shard file as read: its trial's options (shard included) and its runs.
struct ShardFile {
  // The path as given, used in messages. RunTrialsMerge also keeps pointers to it to remember
  // which file a run came from.
  std::string name;
  TrialOptions options;
  bool complete = false;
  std::vector<TrialRun> runs;
};

// The text of the member `key` of `json` when it is a string, else nullptr.
const std::string* TextOf(const Json& json, const char* key) {
  // The pointer returned leads into `json` and is valid only while that value lives and is
  // unchanged.
  const auto j = json.find(key);
  return j != json.end() && j->is_string() ? &j->get_ref<const std::string&>() : nullptr;
}

// Reads `file`; false with `error` saying what is wrong with it.
bool ReadShardFile(const std::string& file, ShardFile& shard, std::string& error) {
  // Opened as binary so that the parser sees the file's bytes unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const auto json = ParseJson(text, &error);
  if (!json) {
    error = "is not JSON (" + error + ")";
    return false;
  }
  shard.name = file;
  TrialOptions& o = shard.options;
  // Stands in a shared null value for a missing member, so the type tests below simply fail
  // instead of needing a lookup test each. The references lead into `json` and hold until this
  // function returns.
  const auto member = [&json](const char* key) -> const Json& {
    static const Json none;
    const auto j = json->is_object() ? json->find(key) : json->end();
    return j != json->end() ? *j : none;
  };
  // Tested ahead of the other members, so that a file of another kind and a file of another schema
  // version get messages of their own.
  if (!json->is_object() || !member("schema_version").is_number()) {
    error = "is not a JSON file of kova_app trials (it has no schema_version)";
    return false;
  }
  if (int version = 0;
      !ReadJsonNumber(member("schema_version"), version) || version != kJsonSchemaVersion) {
    error = "is of schema_version " + member("schema_version").dump() + ", this kova_app reads " +
            std::to_string(kJsonSchemaVersion);
    return false;
  }
  const std::string *only = TextOf(*json, "only"), *part = TextOf(*json, "shard"),
                    *profile = TextOf(*json, "profile"), *grasp = TextOf(*json, "grasp");
  const Json &complete = member("complete"), &interactions = member("interactions");
  // All members are checked in one condition before their values are used below. The null tests
  // come before the dereferences in it, and the order matters.
  if (!ReadJsonNumber(member("seed"), o.seed) || !ReadJsonNumber(member("jitter"), o.jitter) ||
      !ReadJsonNumber(member("runs_per_interaction"), o.runs) || !complete.is_boolean() ||
      only == nullptr || part == nullptr || !interactions.is_array() || profile == nullptr ||
      (*profile != "person" && *profile != "scripted") || grasp == nullptr ||
      (*grasp != "steady" && *grasp != "as-written")) {
    error =
        "is not a JSON file of kova_app trials (it lacks their profile, grasp, seed, jitter, "
        "runs_per_interaction, only, shard, complete or interactions)";
    return false;
  }
  o.profile = *profile == "scripted" ? TrialProfile::kScripted : TrialProfile::kPerson;
  o.steadyGrasp = *grasp == "steady";
  shard.complete = complete.get<bool>();
  o.only = *only;
  char slash = 0, rest = 0;
  // Exactly three conversions are wanted: "2/5" gives three, while "2/5x" gives four and is
  // refused. With K from 1 to N, N is at least 1 as well, which RunTrialsMerge needs to size its
  // list of shards.
  if (std::sscanf(part->c_str(), "%d%c%d%c", &o.shard, &slash, &o.shards, &rest) != 3 ||
      slash != '/' || o.shard < 1 || o.shard > o.shards) {
    error = "names no shard K/N (\"" + *part + "\")";
    return false;
  }
  // The runs are taken out of their groups into one list. Their order here does not matter, since
  // the merge places each one by interaction and index.
  for (const Json& interaction : interactions) {
    // For a value that is not an object the iterator is set to the end, so one test covers both a
    // wrong type and a missing member.
    const auto trials = interaction.is_object() ? interaction.find("trials") : interaction.end();
    if (trials == interaction.end() || !trials->is_array()) {
      error = "has an interaction without its list of trials";
      return false;
    }
    for (const Json& record : *trials) {
      TrialRun run;
      // One unreadable run refuses the whole file; `error` then gets the reason with a prefix.
      if (!ReadTrialRecord(record, run, error)) {
        error = "holds a run that cannot be read: " + error;
        return false;
      }
      shard.runs.push_back(std::move(run));
    }
  }
  return true;
}

// The first difference of `b`'s trial from `a`'s, or empty when they are shards of one trial.
std::string Difference(const TrialOptions& a, const TrialOptions& b) {
  // The chain stops at the first difference, so the message names one setting. The shard number K
  // is left out on purpose, since files of one trial differ in it, but the shard count N must
  // agree.
  std::ostringstream d;
  if (a.profile != b.profile)
    d << "profile " << TrialProfileName(b.profile) << " against " << TrialProfileName(a.profile);
  else if (a.steadyGrasp != b.steadyGrasp)
    d << "grasp " << (b.steadyGrasp ? "steady" : "as-written") << " against "
      << (a.steadyGrasp ? "steady" : "as-written");
  else if (a.seed != b.seed)
    d << "seed " << b.seed << " against " << a.seed;
  else if (a.jitter != b.jitter)
    d << "jitter " << b.jitter << " against " << a.jitter;
  else if (a.runs != b.runs)
    d << b.runs << " runs per interaction against " << a.runs;
  else if (a.only != b.only)
    d << "--only \"" << b.only << "\" against \"" << a.only << "\"";
  else if (a.shards != b.shards)
    d << b.shards << " shards against " << a.shards;
  return d.str();
}

// "throw runs 2, 6 and 10" for the missing runs, a few per interaction.
std::string MissingList(const std::vector<TrialJob>& missing) {
  // The map sorts by name, so `order` separately keeps the interactions in the order in which the
  // plan first names them.
  std::map<std::string, std::vector<int>> byName;
  std::vector<std::string> order;
  for (const TrialJob& job : missing) {
    // An empty list means the interaction is new. The test must come before the push below, or no
    // name would enter `order`.
    if (byName[job.interaction].empty()) order.push_back(job.interaction);
    byName[job.interaction].push_back(job.index);
  }
  constexpr size_t kShown = 8;
  std::ostringstream text;
  for (const std::string& name : order) {
    const std::vector<int>& indices = byName[name];
    text << "  " << name << ": run" << (indices.size() > 1 ? "s " : " ");
    for (size_t i = 0; i < indices.size() && i < kShown; ++i) text << (i ? ", " : "") << indices[i];
    // With ten missing runs the first eight are listed, followed by "and 2 more".
    if (indices.size() > kShown) text << " and " << indices.size() - kShown << " more";
    text << '\n';
  }
  return text.str();
}

// Checks the output paths, reads the files, puts each run in its place in the full plan and
// reports the result in that order. Returns 2 for input that cannot be merged, 1 when runs are
// missing, and otherwise the status of FinishTrials. At least one file is needed, because the
// first one supplies the trial's settings.
int RunTrialsMerge(const std::vector<std::string>& files, const std::string& jsonFile,
                   const std::string& reportFolder, std::ostream& out, std::ostream& err) {
  // There is no test for an empty path as there is for the report, since the command requires
  // --json and refuses an empty value.
  if (const std::string problem = OutputFileProblem(jsonFile); !problem.empty()) {
    err << "trials-merge: cannot write --json " << jsonFile << ": " << problem << '\n';
    return 2;
  }
  if (!reportFolder.empty()) {
    if (const std::string problem = ReportFolderProblem(reportFolder); !problem.empty()) {
      err << "trials-merge: cannot write --report " << reportFolder << ": " << problem << '\n';
      return 2;
    }
  }
  std::vector<ShardFile> shards;
  for (const std::string& file : files) {
    ShardFile shard;
    std::string error;
    if (!ReadShardFile(file, shard, error)) {
      err << "trials-merge: " << file << " " << error << '\n';
      return 2;
    }
    // Comparing with the first file is enough: files that all agree with it agree with one
    // another.
    if (!shards.empty()) {
      if (const std::string d = Difference(shards.front().options, shard.options); !d.empty()) {
        err << "trials-merge: " << file << " is not of the trial of " << shards.front().name << ": "
            << d << '\n';
        return 2;
      }
    }
    shards.push_back(std::move(shard));
  }

  TrialOptions options = shards.front().options;
  // Must be read before the next line sets both shard numbers to 1, as the checks below still need
  // the original count.
  const int count = options.shards;  // the merged trial is one whole: shard 1/1
  options.shard = options.shards = 1;
  options.jsonFile = jsonFile;
  options.reportFolder = reportFolder;
  // The interaction filter comes from a file, so it may name something this program does not have.
  if (TrialInteractions(options).empty()) {
    err << "trials-merge: " << shards.front().name << " names no known interaction (\""
        << options.only << "\")\n";
    return 2;
  }
  // Each run in its place of the whole plan, from the file of its shard, once.
  const std::vector<TrialJob> plan = FullTrialPlan(options);
  std::map<std::pair<std::string, int>, size_t> positions;
  // Looks up a run's place in the plan from its interaction and index, which is how the order of
  // files and of runs within them stops mattering.
  for (size_t p = 0; p < plan.size(); ++p) positions[{plan[p].interaction, plan[p].index}] = p;
  std::vector<std::optional<TrialRun>> slots(plan.size());
  // A null pointer marks a place not yet filled. The others point to names inside `shards`, which
  // must not grow or be destroyed while they are in use.
  std::vector<const std::string*> from(plan.size(), nullptr);
  for (ShardFile& shard : shards) {
    for (TrialRun& run : shard.runs) {
      const auto at = positions.find({run.interaction, run.index});
      // The run must exist in the plan and also belong to the shard its file claims. A run from
      // another shard is refused even if its place is still free.
      if (at == positions.end() || !InShard(at->second, shard.options.shard, count)) {
        err << "trials-merge: " << shard.name << " holds " << run.interaction << " run "
            << run.index << ", which is no run of its shard " << shard.options.shard << '/' << count
            << '\n';
        return 2;
      }
      // Catches overlapping files, including the same file given twice, before the second copy
      // could replace the first.
      if (from[at->second] != nullptr) {
        err << "trials-merge: " << run.interaction << " run " << run.index << " is in both "
            << *from[at->second] << " and " << shard.name << '\n';
        return 2;
      }
      // Recorded next to the slot so that a later duplicate can be reported with the names of both
      // files.
      from[at->second] = &shard.name;
      slots[at->second] = std::move(run);
    }
  }

  PrintTrialHeader(out, options);
  std::vector<TrialRun> runs;
  std::vector<TrialJob> missing;
  // Walking the plan instead of the files gives the printed lines and `runs` the order of a single
  // process, and collects the gaps on the way.
  for (size_t p = 0; p < plan.size(); ++p) {
    if (!slots[p]) {
      missing.push_back(plan[p]);
      continue;
    }
    PrintRunLines(out, *slots[p], options);
    runs.push_back(std::move(*slots[p]));
  }
  const bool complete = missing.empty();
  if (!complete) {
    // Indexed by shard number from 1 to `count`, hence one element more and an unused element 0.
    // ReadShardFile and Difference have made sure that each K fits. With four shards and files of
    // 1 and 3, the list becomes "2, 4".
    std::vector<int> absent(size_t(count) + 1, 1);
    for (const ShardFile& shard : shards) absent[size_t(shard.options.shard)] = 0;
    out << "\n" << missing.size() << " of " << plan.size() << " runs are missing";
    std::string list;
    for (int k = 1; k <= count; ++k) {
      if (absent[size_t(k)]) list += (list.empty() ? "" : ", ") + std::to_string(k);
    }
    // The list is empty when each shard has a file but one of them lacks runs, as after an
    // interruption. Then only the runs themselves are named.
    if (!list.empty()) out << " (no file of shard " << list << " of " << count << ")";
    out << ":\n" << MissingList(missing);
  }
  // Called with missing runs as well, so that what is there still gets its summary; `complete`
  // carries the difference.
  const int status = FinishTrials(options, runs, complete, out, err);
  // Missing runs give 1 whatever FinishTrials returned for the runs that are there.
  return complete ? status : 1;
}

}  // namespace

void AddTrialsMergeCommand(CommandLine& line) {
  // Shared with the callback, because the values are filled by parsing only after this function
  // has returned.
  auto files = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<std::string>();
  auto report = std::make_shared<std::string>();
  auto dataFolder = std::make_shared<std::string>();
  CLI::App& sub = line.Add(
      "trials-merge", "the JSON files of a trial's shards (trials --shard K/N) as one trial",
      [files, json, report, dataFolder] {
        // The report replays failed runs for their pictures, with the simulator's data files.
        if (!report->empty() &&
            EnterScenarioDataFolder(*dataFolder, "trials-merge", std::cerr).empty()) {
          // Ends the command before a shard file is read. Without --report the folder is not
          // entered at all.
          return 1;
        }
        // Declared outside the condition so that, once created, it lives until RunTrialsMerge has
        // returned. Without a report it stays empty and signals keep their usual effect.
        std::optional<StopOnSignal> stop;
        if (!report->empty()) stop.emplace();  // the replays stop between runs
        return RunTrialsMerge(*files, *json, *report, std::cout, std::cerr);
      });
  // Required, so the list holds at least one file when RunTrialsMerge takes the first one's
  // settings. TakeAll gathers the files into that one list.
  sub.add_option("files", *files, "the shards' JSON files (trials --shard K/N --json FILE)")
      ->type_name("FILES")
      ->required()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(CLI::ExistingFile);
  sub.add_option("--json", *json, "the merged JSON file, as one process would write it")
      ->type_name("OUT")
      ->required()
      ->check(NotEmpty());
  sub.add_option("--report", *report,
                 "the whole trial's page for the browser, DIR/index.html, as trials --report")
      ->type_name("DIR")
      ->check(NotEmpty());
  AddDataFolderOption(sub, *dataFolder);
  sub.footer(
      "Prints the summary of the whole trial and writes its JSON file, the same byte for byte\n"
      "as one process playing every run. Files of different trials (profile, grasp, seed,\n"
      "jitter, runs, --only, shard count) or runs in two files end with status 2. Missing runs (a "
      "shard "
      "not given, or\n"
      "one that was interrupted) are listed; the rest is merged, its JSON marked \"complete\":\n"
      "false, with status 1.");
}

}  // namespace kova_app

// kova_app trials as a user runs it: side by side in worker processes, in shards merged on
// another machine, stopped by Ctrl-C, and with a worker that dies; and the scripted scenes
// stopped by Ctrl-C. The program itself runs, so its worker processes do too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/output/json.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace {

using kova_test::ReadBytes;
using program_test::KovaApp;
using program_test::ProgramRun;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class TrialsProgram : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return (folder_.path() / name).string(); }
  std::string Errors() const { return ReadBytes(File("errors.txt")); }
  // kova_app with its data folder in the test's folder and its error stream kept apart, so
  // that the output is the report alone.
  ProgramRun Run(const std::string& arguments, const std::string& environment = "") const {
    return KovaApp(arguments + " --data-dir '" + File("data") + "'", environment,
                   File("errors.txt"));
  }
  ProgramRun Merge(const std::string& arguments) const {
    return KovaApp("trials-merge " + arguments, "", File("errors.txt"));
  }
  // Every file in the test's folder: no temporary file may be left.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  kova_test::ScratchFolder folder_{"trials_program"};
};

// The number of runs of every interaction in a trials JSON file, and whether it says complete.
struct JsonRuns {
  bool parsed = false;
  bool complete = false;
  size_t runs = 0;
};
JsonRuns ReadJsonRuns(const std::string& text) {
  JsonRuns got;
  std::string error;
  const auto json = kova_app::ParseJson(text, &error);
  if (!json) return got;
  if (!json->contains("complete") || !json->contains("interactions")) return got;
  got.parsed = true;
  got.complete = json->at("complete").get<bool>();
  for (const auto& interaction : json->at("interactions")) {
    if (interaction.contains("trials")) got.runs += interaction.at("trials").size();
  }
  return got;
}

// A jitter at which some runs fail, so that the failure lines and their order are compared too.
constexpr const char* kTrial = "trials --quiet --runs 3 --seed 7 --jitter 6";

TEST_F(TrialsProgram, OneJobSeveralJobsAndMergedShardsGiveTheSameReportAndJsonByteForByte) {
  const ProgramRun one = Run(std::string(kTrial) + " --jobs 1 --json " + File("one.json"));
  ASSERT_EQ(one.status, 1) << one.out << Errors();
  ASSERT_THAT(one.out, HasSubstr(" failed: "));
  const std::string json = ReadBytes(File("one.json"));
  EXPECT_THAT(json, StartsWith("{\"schema_version\":1,\"complete\":true,"));
  EXPECT_EQ(ReadJsonRuns(json).runs, 27u);

  const ProgramRun several = Run(std::string(kTrial) + " --jobs 5 --json " + File("five.json"));
  EXPECT_EQ(several.status, 1) << Errors();
  EXPECT_EQ(several.out, one.out);
  EXPECT_EQ(ReadBytes(File("five.json")), json);

  std::string shards;
  for (const char* shard : {"2/4", "4/4", "1/4", "3/4"}) {
    const std::string file = File(std::string("shard") + shard[0] + ".json");
    const ProgramRun run =
        Run(std::string(kTrial) + " --jobs 2 --shard " + shard + " --json " + file);
    EXPECT_NE(run.status, 2) << shard << ": " << run.out << Errors();
    EXPECT_THAT(run.out, HasSubstr(std::string(", shard ") + shard[0] + " of 4")) << shard;
    shards += " " + file;
  }
  const ProgramRun merged = Merge(shards + " --json " + File("merged.json"));
  EXPECT_EQ(merged.status, 1) << Errors();
  EXPECT_EQ(merged.out, one.out);
  EXPECT_EQ(ReadBytes(File("merged.json")), json);
}

TEST_F(TrialsProgram, CtrlCEndsAfterTheRunsInFlightWithTheSummaryAndValidPartialJson) {
  // The program raises SIGINT itself once the fifth run has come in; the runs then in flight
  // (at most one per other worker) still finish and are reported.
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    const std::string json = File("partial.json");
    const ProgramRun run = Run("trials --quiet --profile scripted --runs 3 --jobs " +
                                   std::to_string(jobs) + " --json " + json,
                               "KOVA_TEST_SIGINT_AFTER_RUNS=5");
    EXPECT_EQ(run.status, 130) << run.out << Errors();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m,
                                  std::regex("interrupted by SIGINT: (\\d+) of 27 runs finished")))
        << run.out;
    const size_t finished = std::stoul(m[1]);
    EXPECT_GE(finished, 5u);
    EXPECT_LE(finished, 5u + size_t(jobs - 1));
    EXPECT_THAT(run.out, HasSubstr("\ninteraction                runs  success"));
    const JsonRuns partial = ReadJsonRuns(ReadBytes(json));
    EXPECT_TRUE(partial.parsed);
    EXPECT_FALSE(partial.complete);
    EXPECT_EQ(partial.runs, finished);
    EXPECT_THAT(Files(), ::testing::ElementsAre("data", "errors.txt", "partial.json"));
  }
}

TEST_F(TrialsProgram, TheRunOfAWorkerThatDiesIsReportedFailedWithWhyAndTheOthersPlayOn) {
  const ProgramRun run =
      Run("trials --quiet --profile scripted --runs 3 --jobs 3 --json " + File("t.json"),
          "KOVA_TEST_WORKER_CRASH='throw/1'");
  EXPECT_EQ(run.status, 1) << run.out << Errors();
  EXPECT_THAT(run.out, HasSubstr("  throw run 1 failed: its worker process was killed by signal "
                                 "6 (Aborted) during the run  (replay: trials --only throw"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("\nthrow +3 +66.7 "));
  const std::string json = ReadBytes(File("t.json"));
  EXPECT_EQ(ReadJsonRuns(json).runs, 27u);
  EXPECT_TRUE(ReadJsonRuns(json).complete);
  // The lost run alone failed.
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(run.out, " failed: "), 1u) << run.out;
  EXPECT_EQ(count(json, "\"passed\":false"), 1u);
}

// Workers that cannot even start (here: each exits before its first run) are not started again
// and again: the trial ends with the runs they lost reported failed and the rest left out.
TEST_F(TrialsProgram, WorkersThatCannotStartEndTheTrialIncompleteSayingWhy) {
  const ProgramRun run = Run("trials --quiet --runs 2 --jobs 2 --json " + File("t.json"),
                             "KOVA_TEST_WORKER_CRASH=start");
  EXPECT_EQ(run.status, 1) << run.out << Errors();
  EXPECT_THAT(Errors(), HasSubstr("trials: the worker processes end before they can play a run "
                                  "(the last ended with status 3)"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("the worker processes could not go on: [34] of "
                                                "18 runs finished"));
  EXPECT_THAT(run.out, HasSubstr("failed: its worker process ended with status 3 during the run"));
  const std::string json = ReadBytes(File("t.json"));
  EXPECT_FALSE(ReadJsonRuns(json).complete);
  EXPECT_THAT(json, ::testing::Not(HasSubstr("\"passed\":true")));
}

TEST_F(TrialsProgram, AMergeRefusesFilesOfOtherTrialsAndRunsTwiceAndMarksMissingRuns) {
  const std::string trial = "trials --quiet --profile scripted --runs 2 --only throw --shard ";
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string file = File(std::string("s") + shard[0] + ".json");
    ASSERT_EQ(Run(trial + shard + " --json " + file).status, 0) << Errors();
  }
  ASSERT_EQ(Run(trial + "2/2 --seed 9 --json " + File("other.json")).status, 0);
  ASSERT_NE(
      Run("trials --quiet --runs 2 --only throw --shard 2/2 --json " + File("person.json")).status,
      2)
      << Errors();
  ASSERT_NE(Run(trial + "2/2 --grasp as-written --json " + File("written.json")).status, 2)
      << Errors();
  ASSERT_EQ(
      Run("trials --quiet --profile scripted --runs 2 --only throw --json " + File("whole.json"))
          .status,
      0);
  // A file of another version of the names is refused rather than read by the wrong ones.
  {
    std::string text = ReadBytes(File("s2.json"));
    text.replace(text.find("\"schema_version\":1,"), 19, "\"schema_version\":2,");
    std::ofstream(File("newer.json"), std::ios::binary) << text;
  }
  const struct {
    std::string files;
    int status;
    std::string said;
  } cases[] = {
      {"s1.json newer.json", 2, "newer.json is of schema_version 2, this kova_app reads 1"},
      {"s1.json other.json", 2,
       "other.json is not of the trial of " + File("s1.json") + ": seed 9 against 1"},
      {"s1.json s1.json", 2, "throw run 0 is in both"},
      {"s1.json person.json", 2, "profile person against scripted"},
      {"s1.json written.json", 2, "grasp as-written against steady"},
      {"s1.json whole.json", 2, "1 shards against 2"},
      {"s2.json", 1, "1 of 2 runs are missing (no file of shard 1 of 2):\n  throw: run 0\n"},
  };
  for (const auto& c : cases) {
    std::string files;
    for (size_t from = 0, to; from < c.files.size(); from = to + 1) {
      to = c.files.find(' ', from);
      if (to == std::string::npos) to = c.files.size();
      files += File(c.files.substr(from, to - from)) + " ";
    }
    std::filesystem::remove(File("m.json"));
    const ProgramRun run = Merge(files + "--json " + File("m.json"));
    EXPECT_EQ(run.status, c.status) << c.files << ": " << run.out << Errors();
    EXPECT_THAT(run.out + Errors(), HasSubstr(c.said)) << c.files;
    EXPECT_EQ(std::filesystem::exists(File("m.json")), c.status != 2) << c.files;
    if (c.status == 1) {
      EXPECT_FALSE(ReadJsonRuns(ReadBytes(File("m.json"))).complete);
    }
  }
}

TEST_F(TrialsProgram, AReportFolderThatCannotBeWrittenEndsWithStatus2BeforeTheFirstRun) {
  const std::string trial = "trials --quiet --profile scripted --runs 1 --only throw";
  ASSERT_EQ(Run(trial + " --json " + File("s.json")).status, 0) << Errors();
  kova_test::WriteBytes(File("taken"), "a file");
  std::filesystem::create_directories(File("page/index.html"));
  const struct {
    std::string folder;
    std::string said;
  } cases[] = {
      {File("taken"), "the folder " + File("taken") + " cannot be made"},
      {File("taken") + "/report",
       "the folder " + File("taken") + "/report cannot be made: Not a directory"},
      {File("page"), File("page") + "/index.html is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const ProgramRun played = Run(trial + " --report " + c.folder);
    EXPECT_EQ(played.status, 2) << played.out;
    EXPECT_THAT(Errors(), HasSubstr("trials: cannot write --report " + c.folder + ": " + c.said));
    EXPECT_THAT(played.out, ::testing::Not(HasSubstr("throw")));  // no run was played
    const ProgramRun merged =
        Merge(File("s.json") + " --json " + File("m.json") + " --report " + c.folder);
    EXPECT_EQ(merged.status, 2) << merged.out;
    EXPECT_THAT(Errors(), HasSubstr("trials-merge: cannot write --report " + c.folder));
  }
}

// The scripted scenes stop at the end of a frame: the steps that finished in the summary, the
// trace valid and marked incomplete, status 130.
TEST_F(TrialsProgram, CtrlCStopsTheScriptedScenesAfterTheFrameWithWhatFinished) {
  const struct {
    std::string command;
    int frames;
    std::string said;
  } cases[] = {
      {"table --trace " + File("trace.jsonl"), 700,
       "interrupted by SIGINT: 1 of 9 interactions finished"},
      {"calibrate", 300, "interrupted by SIGINT: the calibration did not finish"},
  };
  for (const auto& c : cases) {
    const ProgramRun run =
        Run(c.command, "KOVA_TEST_SIGINT_AFTER_FRAMES=" + std::to_string(c.frames));
    EXPECT_EQ(run.status, 130) << c.command << ": " << run.out << Errors();
    EXPECT_THAT(run.out, HasSubstr(c.said)) << c.command;
  }
  const std::string trace = ReadBytes(File("trace.jsonl"));
  EXPECT_THAT(trace, ::testing::EndsWith("\n{\"complete\":false}\n"));
  EXPECT_THAT(trace, HasSubstr("\"event_type\":\"ERelease\""));  // the first step's events
  EXPECT_THAT(Files(), ::testing::ElementsAre("data", "errors.txt", "trace.jsonl"));
}

}  // namespace

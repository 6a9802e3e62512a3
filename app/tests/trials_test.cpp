// kova_app trials: runs repeat for a seed, a run replays alone as it ran in a batch, no jitter
// is the table scenario itself, and bad options are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/table_scenario.h"
#include "app/trials.h"
#include "calibration_test_support.h"
#include "glove_sdk/session/worker_wake.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace {

using kova_app::TrialRun;

class Trials : public ::testing::Test {
 protected:
  // As the program runs: the worker reads just before each engine frame, so that a seed gives
  // the same glove frames on every run.
  void SetUp() override {
    KOVA::SetDefaultWorkerWait(KOVA::WorkerWait::LowLatency);
    calibration_test::ResetSession();
    folder_ = calibration_test::UseFreshDataFolder("trials_");
  }
  void TearDown() override {
    Kova_Interaction_Core::Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Core::Kova_Interaction_Object_Manager::ResetForTests();
    calibration_test::EndSession(folder_);
    KOVA::SetDefaultWorkerWait(KOVA::WorkerWait::FixedSleep);
  }
  std::vector<TrialRun> Run(const std::string& only, int runs, uint64_t seed, float jitter) {
    kova_app::TrialOptions o;
    o.only = only;
    o.runs = runs;
    o.seed = seed;
    o.jitter = jitter;
    std::ostringstream out, err;
    std::vector<TrialRun> got;
    kova_app::RunTrials(o, out, err, &got);
    return got;
  }
  std::filesystem::path folder_;
};

// The events with their times, one line each.
std::vector<std::string> Timed(const TrialRun& r) {
  std::vector<std::string> lines;
  for (const auto& e : r.events) lines.push_back(kova_app::ToJsonLine(e));
  return lines;
}

std::string WithoutTime(const std::string& jsonLine) {
  return std::regex_replace(jsonLine, std::regex("\"time\":[^,]*,"), "");
}

TEST_F(Trials, ASeedGivesTheSameRunsAndTracesEveryTime) {
  const auto first = Run("throw", 2, 11, 1.0f);
  const auto second = Run("throw", 2, 11, 1.0f);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].passed, second[i].passed);
    EXPECT_EQ(first[i].why, second[i].why);
    EXPECT_EQ(Timed(first[i]), Timed(second[i]));
    EXPECT_EQ(first[i].trace, second[i].trace);
  }
  // The two runs of a batch play different hands.
  EXPECT_NE(first[0].setting.params.approachOffset, first[1].setting.params.approachOffset);
  EXPECT_NE(first[0].trace, first[1].trace);
}

TEST_F(Trials, ARunReplaysAloneAsItRanInItsBatch) {
  const auto batch = Run("pinch, carry and put down", 3, 5, 1.0f);
  ASSERT_EQ(batch.size(), 3u);
  const auto alone = Run("pinch, carry and put down", 1, batch[2].seed, 1.0f);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].passed, batch[2].passed);
  EXPECT_EQ(alone[0].why, batch[2].why);
  EXPECT_EQ(Timed(alone[0]), Timed(batch[2]));
  EXPECT_EQ(alone[0].setting.engineHz, batch[2].setting.engineHz);
}

// A few jittered runs of every interaction, each as a person's hand might play it: all
// succeed. A change that makes a grasp fragile shows here first.
TEST_F(Trials, EveryInteractionSucceedsUnderAnImpreciseHand) {
  const auto runs = Run("", 4, 1, 1.0f);
  std::set<std::string> names;
  for (const TrialRun& r : runs) names.insert(r.interaction);
  ASSERT_GE(names.size(), 8u);
  ASSERT_EQ(runs.size(), 4 * names.size());
  for (const TrialRun& r : runs) {
    EXPECT_TRUE(r.passed) << r.interaction << " (seed " << r.seed << "): " << r.why;
  }
}

// Nothing of one run reaches the next: the second hand-over of a batch, where a run inherits
// gloves that an earlier scene connected and shaped, plays as it does in a process of its own,
// line for line.
TEST_F(Trials, ALaterRunInABatchPlaysAsItDoesAlone) {
  const auto batch = Run("hand-over", 2, 1, 1.0f);
  ASSERT_EQ(batch.size(), 2u);
  // As a process of its own would find it: no session, a fresh simulator.
  TearDown();
  SetUp();
  const auto alone = Run("hand-over", 1, batch[1].seed, 1.0f);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(Timed(alone[0]), Timed(batch[1]));
  EXPECT_EQ(alone[0].trace, batch[1].trace);
}

// The application's hand events of a trace, without their times. (The object's last moves and
// rests after a throw or a lift depend on the physics' exact start and are not compared.)
std::vector<std::string> HandEvents(const std::vector<std::string>& jsonLines) {
  std::vector<std::string> out;
  for (const std::string& line : jsonLines) {
    if (line.find("messageHandEvent") != std::string::npos) out.push_back(WithoutTime(line));
  }
  return out;
}

TEST_F(Trials, WithoutJitterEveryInteractionGivesTheTableScenariosEvents) {
  kova_app::TableScenarioOptions table;
  table.traceFile = (folder_ / "trace.jsonl").string();
  std::ostringstream out, err;
  ASSERT_EQ(kova_app::RunTableScenario(table, out, err), 0) << out.str() << err.str();
  std::vector<std::string> expected;
  std::ifstream trace(table.traceFile);
  for (std::string line; std::getline(trace, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty());

  std::vector<std::string> got;
  const auto runs = Run("", 1, 77, 0.0f);
  ASSERT_EQ(runs.size(), 8u);
  for (const TrialRun& r : runs) {
    EXPECT_TRUE(r.passed) << r.interaction << ": " << r.why;
    for (const std::string& line : Timed(r)) got.push_back(line);
  }
  EXPECT_EQ(HandEvents(got), HandEvents(expected));
}

TEST(TrialsOptions, ABadOptionIsRefusedWithStatusTwoAndAMessage) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--runs", "0"}, "--runs"},
      {{"--runs", "many"}, "--runs"},
      {{"--seed", "-3"}, "--seed"},
      {{"--jitter", "-1"}, "--jitter"},
      {{"--jitter", "nan"}, "--jitter"},
      {{"--only", "juggle"}, "no interaction is named"},
      {{"--json"}, "--json"},
      {{"--fast"}, "unknown argument"},
  };
  for (const auto& [args, message] : cases) {
    std::vector<std::string> words{"trials"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    const int status = kova_app::TrialsMain(static_cast<int>(argv.size()), argv.data());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << args[0];
    EXPECT_THAT(said, ::testing::HasSubstr(message)) << args[0];
  }
}

}  // namespace

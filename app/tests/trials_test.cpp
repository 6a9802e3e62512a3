// kova_app trials: runs repeat for a seed, a run replays alone as it ran in a batch (a person's
// too, after a frame gap), no jitter is the table scenario itself, every run carries its
// figures, releases before the hand opens count against it, and a small person trial is judged
// by its outcome (its options are checked with the program's command line).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/output/json.h"
#include "app/scenarios/table_scenario.h"
#include "app/trials/trials.h"
#include "app/trials/trials_record.h"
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
  std::vector<TrialRun> Run(const std::string& only, int runs, uint64_t seed, float jitter,
                            const std::string& json = "",
                            kova_app::TrialProfile profile = kova_app::TrialProfile::kScripted) {
    kova_app::TrialOptions o;
    o.profile = profile;
    o.only = only;
    o.runs = runs;
    o.seed = seed;
    o.jitter = jitter;
    o.jsonFile = json;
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
  return std::regex_replace(jsonLine, std::regex("\"time_s\":[^,]*,"), "");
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
  const auto batch = Run("pinch", 3, 5, 1.0f);
  ASSERT_EQ(batch.size(), 3u);
  const auto alone = Run("pinch", 1, batch[2].seed, 1.0f);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].passed, batch[2].passed);
  EXPECT_EQ(alone[0].why, batch[2].why);
  EXPECT_EQ(Timed(alone[0]), Timed(batch[2]));
  EXPECT_EQ(alone[0].setting.engineHz, batch[2].setting.engineHz);
}

// A few jittered runs of every interaction in the scripted profile (the table run's path,
// perturbed a little): all succeed. A change that makes a grasp fragile shows here first.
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

// A person's run replays alone as it ran in its batch, also the run after one whose glove
// frames stopped for a while (run 10 of seed 1): the frames run again for the next run.
TEST_F(Trials, APersonsRunReplaysAloneAfterARunWithAFrameGap) {
  const auto person = kova_app::TrialProfile::kPerson;
  const auto batch = Run("throw", 12, 1, 1.0f, "", person);
  ASSERT_EQ(batch.size(), 12u);
  EXPECT_TRUE(batch[10].figures.frameGap);
  EXPECT_FALSE(batch[11].figures.frameGap);
  TearDown();
  SetUp();
  const auto alone = Run("throw", 1, batch[11].seed, 1.0f, "", person);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].why, batch[11].why);
  EXPECT_EQ(Timed(alone[0]), Timed(batch[11]));
  EXPECT_EQ(alone[0].trace, batch[11].trace);
  // Runs differ in what the person does, the item included.
  std::set<int32_t> items;
  for (const TrialRun& r : batch) items.insert(r.setting.item);
  EXPECT_GE(items.size(), 3u);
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

// A person's hand-over (the ball, seed as drawn in the trials) whose left hand, opening after
// the right hand took the ball, still touches it with its thumb and bent index a tenth of a
// second later: with the steady grasp it does not take the ball back with a two-finger pinch.
TEST_F(Trials, AnOpeningHandDoesNotSnatchBackWhatItHandedOver) {
  const auto got =
      Run("hand-over", 1, 16454641531349831622ull, 1.0f, "", kova_app::TrialProfile::kPerson);
  ASSERT_EQ(got.size(), 1u);
  int leftPinches = 0;
  for (const auto& e : got[0].events) {
    leftPinches += e.hand && e.type == int(Kova_Interaction_Core::EEventHandType::EPinch) &&
                   e.handType == Kova_Interaction_Core::EHandType::EHandLeft;
  }
  EXPECT_EQ(leftPinches, 1);
  EXPECT_EQ(got[0].figures.chatter, 0);
  EXPECT_TRUE(got[0].passed) << got[0].why;
}

TEST_F(Trials, WithoutJitterEveryInteractionGivesTheTableScenariosEvents) {
  kova_app::TableScenarioOptions table;
  table.traceFile = (folder_ / "trace.jsonl").string();
  std::ostringstream out, err;
  {
    // Under the rules the trials play by (the program's).
    const kova_app::TrialGraspRules rules(true);
    ASSERT_EQ(kova_app::RunTableScenario(table, out, err), 0) << out.str() << err.str();
  }
  std::vector<std::string> expected;
  std::ifstream trace(table.traceFile);
  for (std::string line; std::getline(trace, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty());

  std::vector<std::string> got;
  const auto runs = Run("", 1, 77, 0.0f);
  ASSERT_EQ(runs.size(), 9u);
  for (const TrialRun& r : runs) {
    EXPECT_TRUE(r.passed) << r.interaction << ": " << r.why;
    EXPECT_EQ(r.figures.unintendedReleases, 0) << r.interaction;
    for (const std::string& line : Timed(r)) got.push_back(line);
  }
  EXPECT_EQ(HandEvents(got), HandEvents(expected));
  // The unperturbed throw lands where its release velocity says.
  const TrialRun& thrown = runs[1];
  ASSERT_EQ(thrown.interaction, "throw");
  ASSERT_TRUE(thrown.figures.thrown.has_value());
  EXPECT_GT(thrown.figures.thrown->distance, 0.1);
  EXPECT_LT(thrown.figures.thrown->errorPercent, 2.0);
}

// The time of the first progress line after `after` (s) that holds `text`; -1 when none.
double LineTime(const std::string& trace, const std::string& text, double after = -1.0) {
  static const std::regex stamped(R"(\[\s*([0-9.]+) s\] (.*))");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, stamped)) continue;
    const double t = std::stod(m[1].str());
    if (t > after && m[2].str().find(text) != std::string::npos) return t;
  }
  return -1.0;
}

// A person holds the ray on the button until its ring is full, then takes the hand away: the
// pointing hand leaves a reaction time after the completion, not after the two seconds a ring
// takes at a weight of 100 (a straight index points at about 350, the ring fills in 0.6 s).
TEST_F(Trials, TheRayHandLeavesOnceTheRingHasFilled) {
  const auto runs = Run("ray", 1, 77, 0.0f);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].passed) << runs[0].why;
  const double completed = LineTime(runs[0].trace, "ray button 2: completed");
  ASSERT_GT(completed, 0.0) << runs[0].trace;
  const double away = LineTime(runs[0].trace, "right hand gesture: none", completed);
  ASSERT_GT(away, 0.0) << runs[0].trace;
  EXPECT_LT(away - completed, 0.8);
}

// Those with a grasp take it after the first touch and before the path has closed; a throw
// has its landing measured; the JSON file holds the figures per interaction and per run.
TEST_F(Trials, ASmallJitteredTrialFillsEveryRunsFigures) {
  const std::string json = (folder_ / "trials.json").string();
  const auto runs = Run("", 2, 3, 1.0f, json);
  ASSERT_EQ(runs.size(), 18u);
  for (const TrialRun& r : runs) {
    const auto& f = r.figures;
    const bool grasps = r.interaction != "gestures" && r.interaction != "ray button";
    if (!grasps) {
      EXPECT_TRUE(std::isnan(f.graspSeconds)) << r.interaction;
      continue;
    }
    EXPECT_GT(f.graspSeconds, 0.0) << r.interaction << " run " << r.index;
    EXPECT_LT(f.graspSeconds, f.pathClosingSeconds) << r.interaction << " run " << r.index;
    EXPECT_EQ(r.interaction == "throw", f.thrown.has_value()) << r.interaction;
    if (f.thrown) {
      EXPECT_TRUE(std::isfinite(f.thrown->errorPercent)) << "run " << r.index;
    }
  }
  std::ifstream in(json);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  for (const char* member :
       {"\"unintended_releases\":", "\"grasp_time_median_s\":", "\"grasp_time_p95_s\":",
        "\"landing_error_max_percent\":", "\"grasp_time_s\":", "\"landing_error_percent\":"}) {
    EXPECT_THAT(text, ::testing::HasSubstr(member));
  }
}

// A record read back from its JSON.
TrialRun ReadBack(const std::string& text) {
  std::string error;
  const auto json = kova_app::ParseJson(text, &error);
  EXPECT_TRUE(json.has_value()) << error << " in " << text;
  TrialRun back;
  if (json) {
    EXPECT_TRUE(kova_app::ReadTrialRecord(*json, back, error)) << error;
  }
  return back;
}

// What the worker processes send and the JSON file keeps: every field comes back exactly, so
// the record written again is the same text.
TEST_F(Trials, ARunsRecordReadsBackExactly) {
  std::vector<TrialRun> runs = Run("throw", 2, 11, 1.0f);
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_TRUE(runs[0].figures.thrown.has_value());
  // Edge values beside the played ones: the largest seed, missing and infinite figures, text
  // that needs escaping, a throw that never landed.
  TrialRun odd = runs[1];
  odd.seed = std::numeric_limits<uint64_t>::max();
  odd.why = "\"quoted\" \\ tab\t line\n \x01 caf\xc3\xa9";
  odd.figures.firstContact = kova_app::kNoFigure;
  odd.figures.grasp = kova_app::kNever;
  odd.figures.graspSeconds = -kova_app::kNever;
  odd.setting.params.curl = 0.1f;
  odd.figures.thrown = kova_app::ThrowFigures{};
  odd.figures.thrown->ballistic = glm::vec3(1e-30f, -0.0f, 3.4e38f);
  odd.events.front().objectType = Kova_Interaction_Core::EObject_Type::EButton;
  runs.push_back(odd);
  for (const TrialRun& r : runs) {
    const std::string text = kova_app::JsonText(kova_app::TrialRecordJson(r));
    EXPECT_EQ(text.find('\n'), std::string::npos);  // one line
    const TrialRun back = ReadBack(text);
    EXPECT_EQ(kova_app::JsonText(kova_app::TrialRecordJson(back)), text);
    EXPECT_EQ(back.interaction, r.interaction);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.why, r.why);
    EXPECT_EQ(back.trace, r.trace);
    EXPECT_EQ(back.setting.params.approachOffset, r.setting.params.approachOffset);
    EXPECT_EQ(back.setting.engineHz, r.setting.engineHz);
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
      EXPECT_EQ(back.events[i], r.events[i]);
      EXPECT_EQ(back.events[i].time, r.events[i].time);
      EXPECT_EQ(back.events[i].objectType, r.events[i].objectType);
    }
    ASSERT_EQ(back.figures.thrown.has_value(), r.figures.thrown.has_value());
    EXPECT_EQ(back.figures.thrown->start.velocity, r.figures.thrown->start.velocity);
    EXPECT_EQ(back.figures.thrown->landed, r.figures.thrown->landed);
    EXPECT_EQ(back.figures.thrown->ballistic, r.figures.thrown->ballistic);
  }
  const TrialRun back = ReadBack(kova_app::JsonText(kova_app::TrialRecordJson(odd)));
  EXPECT_TRUE(std::isnan(back.figures.firstContact));
  EXPECT_EQ(back.figures.grasp, kova_app::kNever);
  EXPECT_EQ(back.figures.graspSeconds, -kova_app::kNever);
  EXPECT_FALSE(back.figures.thrown->landed.has_value());
}

TEST(TrialRecord, ARecordThatIsNotOneIsRefusedNamingTheMember) {
  TrialRun pinch;
  pinch.interaction = "pinch, carry and put down";
  const std::string good = kova_app::JsonText(kova_app::TrialRecordJson(pinch));
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {with("\"seed\":0,", ""), "no member \"seed\""},
      {with("\"seed\":0", "\"seed\":18446744073709551616"), "\"seed\" is not a whole number"},
      {with("\"index\":0", "\"index\":1.5"), "\"index\" is not a whole number"},
      {with("\"passed\":false", "\"passed\":0"), "\"passed\" is not true or false"},
      {with("\"yaw_deg\":0.0", "\"yaw_deg\":\"0\""), "\"yaw_deg\" is not a number"},
      {with("\"middle_bend_deg\":[0.0,5.0,5.0]", "\"middle_bend_deg\":[0,5]"),
       "\"middle_bend_deg\" is not three"},
      {with("\"events\":[]", "\"events\":[{\"time_s\":1}]"), "\"events\" is not a list of events"},
      {with("\"interaction\":\"pinch\"", "\"interaction\":\"juggle\""),
       "no interaction is named \"juggle\""},
      {"[1,2]", "not a JSON object"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto json = kova_app::ParseJson(c.text, &error);
    ASSERT_TRUE(json.has_value()) << error << " in " << c.text;
    TrialRun run;
    EXPECT_FALSE(kova_app::ReadTrialRecord(*json, run, error)) << c.text;
    EXPECT_THAT(error, ::testing::HasSubstr(c.error)) << c.text;
  }
  for (const char* broken : {"{\"a\":", "{\"a\" 1}", "[1,]", "\"open", "{} x", "01x", "\"\\q\""}) {
    std::string error;
    EXPECT_FALSE(kova_app::ParseJson(broken, &error).has_value()) << broken;
    EXPECT_THAT(error, ::testing::StartsWith("parse error at line 1, column ")) << broken;
  }
}

// The small CI trial: a few person runs of every interaction at a fixed seed, each judged by
// its outcome. Every run that passes has no unintended release, no chatter, a put-down within
// 1 cm and a throw that left as the hand opened and landed; a failing run names why. The runs
// of this seed include a lift that loses its box and a put-down 1.4 cm off, so a verdict that
// let either through fails here.
TEST_F(Trials, ASmallPersonTrialIsJudgedByItsOutcome) {
  const auto runs = Run("", 8, 1, 1.0f, "", kova_app::TrialProfile::kPerson);
  ASSERT_EQ(runs.size(), 8u * 9u);  // nine interactions
  for (const TrialRun& r : runs) {
    const kova_app::TrialFigures& f = r.figures;
    const std::string what = r.interaction + " run " + std::to_string(r.index) + ": " + r.why;
    EXPECT_EQ(r.passed, r.why.empty()) << what;
    EXPECT_TRUE(std::isfinite(f.visiblePenetrationMm)) << what;
    // An item lost mid-hold is named as such, before the regrasp that may follow it; only a
    // grasp that went wrong, events at odds with the item or unfinished hands come first.
    if (f.unintendedReleases > 0) {
      using ::testing::HasSubstr;
      EXPECT_THAT(r.why, ::testing::AnyOf(HasSubstr("unintended release"), HasSubstr("was not"),
                                          HasSubstr("instead of"), HasSubstr("was taken by"),
                                          HasSubstr("took the"), HasSubstr("did not take"),
                                          HasSubstr("event while"), HasSubstr("did not finish")))
          << what;
    }
    if (!r.passed) continue;
    EXPECT_EQ(f.unintendedReleases, 0) << what;
    EXPECT_EQ(f.chatter, 0) << what;
    if (r.interaction == "pinch, carry and put down") {
      EXPECT_LE(f.putDownErrorCm, 1.0) << what;
    }
    if (r.interaction == "throw") {
      ASSERT_TRUE(f.thrown.has_value()) << what;
      EXPECT_TRUE(f.thrown->landed.has_value()) << what;
      EXPECT_LE(f.thrown->leaveSeconds, 0.05) << what;
      EXPECT_TRUE(std::isfinite(f.thrown->referenceErrorPercent)) << what;
    }
  }
  // Today's grasps do not hold under every person's hand: the failures are reported, not
  // hidden, and the clap and the gestures hold for every run of the seed.
  for (const TrialRun& r : runs) {
    if (r.interaction == "clap" || r.interaction == "gestures") {
      EXPECT_TRUE(r.passed) << r.interaction << " run " << r.index << ": " << r.why;
    }
  }
}

// Synthetic traces: the left hand grasps at 1 s and its path starts opening at 2 s.
TEST(TrialReleases, AReleaseBeforeTheHandOpensCountsOnce) {
  using namespace Kova_Interaction_Core;
  using kova_app::HandEventOf;
  using kova_app::ObjectEventOf;
  const EHandType L = EHandType::EHandLeft, R = EHandType::EHandRight;
  auto at = [](kova_app::TableEvent e, double time) {
    e.time = time;
    return e;
  };
  auto pinch = [&](EHandType hand, double t) {
    return std::vector{at(ObjectEventOf(EEventObjectType::EPinch, 2, hand), t),
                       at(HandEventOf(EEventHandType::EPinch, 2, hand), t)};
  };
  auto let = [&](EEventObjectType o, EEventHandType h, EHandType hand, double t) {
    return std::vector{at(ObjectEventOf(o, 2, hand), t), at(HandEventOf(h, 2, hand), t)};
  };
  auto join = [](std::initializer_list<std::vector<kova_app::TableEvent>> parts) {
    std::vector<kova_app::TableEvent> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const kova_app::HandOpening leftOpens{2.0, kova_app::kNever};
  const auto put = let(EEventObjectType::EStatic, EEventHandType::ERelease, L, 2.4);
  const auto dropped = let(EEventObjectType::EStatic, EEventHandType::ERelease, L, 1.5);
  const struct {
    const char* what;
    std::vector<kova_app::TableEvent> events;
    int unintended;
  } cases[] = {
      {"put down after opening", join({pinch(L, 1.0), put}), 0},
      {"dropped mid-carry", join({pinch(L, 1.0), dropped, pinch(L, 1.7), put}), 1},
      {"dropped twice",
       join({pinch(L, 1.0), dropped, pinch(L, 1.7),
             let(EEventObjectType::EMove, EEventHandType::EThrow, L, 1.9)}),
       2},
      {"the item alone leaves",
       join({pinch(L, 1.0), {at(ObjectEventOf(EEventObjectType::EMove, 2, L), 1.2)}}), 1},
      {"thrown on opening",
       join({pinch(L, 1.0), let(EEventObjectType::EMove, EEventHandType::EThrow, L, 2.1)}), 0},
      {"taken by a hand that never opens", join({pinch(L, 1.0), pinch(R, 1.5)}), 0},
      {"lost by the hand that took it",
       join({pinch(L, 1.0), pinch(R, 1.5),
             let(EEventObjectType::EStatic, EEventHandType::ERelease, R, 3.0)}),
       1},
      {"a release without a grasp", join({put}), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kova_app::CountUnintendedReleases(c.events, leftOpens), c.unintended) << c.what;
  }
}

}  // namespace

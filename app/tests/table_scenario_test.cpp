// kova_app table on the simulated gloves: every step as expected, the trace in JSON lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/output/json.h"
#include "app/scenarios/table_events.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenes/table_scene.h"
#include "calibration_test_support.h"
#include "engine/world.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace {

// Runs the whole table scenario through its public entry point and judges it by its exit code, its
// progress text and the trace file it leaves. The fixture supplies a fresh session and a data
// folder for the trace, and clears the interaction statics before it ends the session. The test
// reads the trace back line by line, using a small text search instead of a JSON parser.
class TableScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    folder_ = calibration_test::UseFreshDataFolder("table_scenario_");
  }
  void TearDown() override {
    Kova_Interaction_Core::Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Core::Kova_Interaction_Object_Manager::ResetForTests();
    calibration_test::EndSession(folder_);
  }
  std::filesystem::path folder_;
};

// The trace's lines: the first gives the schema version, the last whether the run completed,
// the others are the events, read as the program's own reader reads them.
struct Trace {
  std::vector<std::string> lines;
  std::vector<kova_app::TableEvent> events;
};
Trace ReadTrace(const std::string& file) {
  Trace trace;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) trace.lines.push_back(line);
  if (trace.lines.size() < 2) {
    ADD_FAILURE() << "a trace of " << trace.lines.size() << " lines";
    return trace;
  }
  EXPECT_EQ(trace.lines.front(), "{\"schema_version\":1}");
  for (size_t i = 1; i + 1 < trace.lines.size(); ++i) {
    std::string error;
    const auto json = kova_app::ParseJson(trace.lines[i], &error);
    kova_app::TableEvent e;
    EXPECT_TRUE(json && kova_app::ReadTableEvent(*json, e)) << error << trace.lines[i];
    trace.events.push_back(e);
  }
  return trace;
}

std::vector<std::string> HandEvents(const Trace& trace) {
  std::vector<std::string> types;
  for (const kova_app::TableEvent& e : trace.events) {
    if (e.hand) types.emplace_back(e.typeName());
  }
  return types;
}

TEST_F(TableScenario, EveryInteractionGivesItsEventsAndTheTraceHoldsThemInOrder) {
  kova_app::TableScenarioOptions options;
  options.traceFile = (folder_ / "trace.jsonl").string();
  std::ostringstream out, err;
  ASSERT_EQ(kova_app::RunTableScenario(options, out, err), 0) << out.str() << err.str();
  EXPECT_THAT(out.str(), ::testing::HasSubstr("every interaction gave its expected events"));
  // The ray button publishes nothing on the bus: its completion shows in the progress lines.
  EXPECT_THAT(out.str(), ::testing::HasSubstr("ray button 2: completed"));
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("\nray button +ok "));

  const Trace trace = ReadTrace(options.traceFile);
  ASSERT_FALSE(trace.lines.empty());
  EXPECT_EQ(trace.lines.back(), "{\"complete\":true}");
  // One name style, every name of an event line: the time with its unit.
  EXPECT_THAT(trace.lines[1], ::testing::MatchesRegex("\\{\"time_s\":[0-9.]+,\"key\":\"message"
                                                      "[A-Za-z]+\",\"object_id\":-?[0-9]+,.*"));
  double last = -1.0;
  for (const kova_app::TableEvent& e : trace.events) {
    EXPECT_GE(e.time, last) << kova_app::Describe(e);
    last = e.time;
  }
  const std::vector<std::string> handEvents = HandEvents(trace);
  // The hand events of the steps, in the order they are performed.
  EXPECT_THAT(handEvents, ::testing::ElementsAre("EPinch", "ERelease",  // put down
                                                 "EPinch", "EThrow",    // throw
                                                 "EPinch", "EThrow",    // tip pinch
                                                 "ELift", "ERelease",   // lift
                                                 "EClap", "ERelease",   // clap
                                                 "EPinch", "EPinch"));  // hand-over
}

// A step whose events are not the expected ones fails, saying how: an event sent once, when the
// step's own events have come, as if something else had happened. After the put-down, a poke of
// another item is one event too many; after the thrown item came to rest, its moving again
// means it did not come to rest.
TEST_F(TableScenario, AStepWithAnEventItDoesNotExpectFailsSayingHow) {
  using namespace Kova_Interaction_Core;
  using Events = std::vector<kova_app::TableEvent>;
  auto has = [](const Events& events, bool hand, int type) {
    return std::any_of(events.begin(), events.end(),
                       [&](const auto& e) { return e.hand == hand && e.type == type; });
  };
  const struct {
    const char* what;
    std::function<bool(const Events&)> when;  // on the events of the step playing
    std::function<void()> send;
    const char* why;
    const char* passes;  // a later step that still passes
  } rows[] = {
      {"a poke after the put-down",
       [&](const Events& e) { return has(e, true, int(EEventHandType::ERelease)); },
       [] {
         KovaInteractionManager::DispenseMessageHandEvent(kova_app::kCube6, EHandType::EHandRight,
                                                          EEventHandType::EPoke);
       },
       "pinch, carry and put down: an unexpected event: hand EPoke id 3 EHandRight", "throw"},
      {"the thrown item moving again",
       [&](const Events& e) {
         return has(e, true, int(EEventHandType::EThrow)) &&
                has(e, false, int(EEventObjectType::EStatic)) && !e.empty() &&
                e.back().type == int(EEventObjectType::EStatic);
       },
       [] {
         KovaInteractionManager::DispenseMessageObjectEvent(kova_app::kCube5, EObject_Type::ECommon,
                                                            EHandType::EHandLeft,
                                                            EEventObjectType::EMove);
       },
       "throw: the cube 5 cm did not come to rest", "lift"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    kova_app::TableScenarioOptions options;
    options.traceFile = (folder_ / "trace.jsonl").string();
    // Each table brings its own bus: the events of the step playing are heard on it.
    kova_app::TableEventRecorder seen;
    const void* bus = nullptr;
    bool sent = false;
    options.onFrameStart = [&](const engine::World&) {
      if (const void* now = KovaInteractionManager::GetMessage(); now != bus) {
        bus = now;
        seen.events.clear();
        if (now != nullptr) seen.Listen([] { return 0.0; });
      }
      if (sent || !row.when(seen.events)) return;
      sent = true;
      row.send();
    };
    std::ostringstream out, err;
    EXPECT_EQ(kova_app::RunTableScenario(options, out, err), 1) << out.str();
    seen.Stop();
    EXPECT_TRUE(sent);
    EXPECT_THAT(err.str(), ::testing::HasSubstr(row.why)) << err.str();
    EXPECT_THAT(out.str(), ::testing::ContainsRegex(std::string("\n") + row.passes + " +ok "));
    // The next row on a fresh session and data folder.
    TearDown();
    SetUp();
  }
}

// A stop asked mid-run (Ctrl-C in the program) ends the run after that frame: the steps that
// finished are in the summary, and the trace holds their events and says it is incomplete.
TEST_F(TableScenario, AStopEndsTheRunAfterTheFrameWithTheFinishedStepsAndAnIncompleteTrace) {
  kova_app::TableScenarioOptions options;
  options.traceFile = (folder_ / "trace.jsonl").string();
  std::vector<std::string> finished;
  options.onStep = [&](const std::string& step, const engine::World&, const kova_app::TableScene&) {
    finished.push_back(step);
  };
  // Asked before every frame: it holds once the second step has finished.
  options.stopRequested = [&] { return finished.size() >= 2; };
  std::ostringstream out, err;
  EXPECT_EQ(kova_app::RunTableScenario(options, out, err), 130) << out.str() << err.str();
  EXPECT_THAT(finished, ::testing::ElementsAre("pinch, carry and put down", "throw"));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("stopped: 2 of 9 interactions finished"));
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("\nthrow +ok "));
  EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("two-finger pinch")));

  const Trace trace = ReadTrace(options.traceFile);
  ASSERT_FALSE(trace.lines.empty());
  EXPECT_EQ(trace.lines.back(), "{\"complete\":false}");
  const std::vector<std::string> handEvents = HandEvents(trace);
  EXPECT_THAT(handEvents, ::testing::ElementsAre("EPinch", "ERelease", "EPinch", "EThrow"));
}

}  // namespace

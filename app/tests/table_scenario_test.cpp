// kova_app table on the simulated gloves: every step as expected, the trace in JSON lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenarios/table_events.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenes/table_scene.h"
#include "calibration_test_support.h"
#include "engine/world.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace {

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

std::string Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = line.find(key);
  if (at == std::string::npos) return "";
  size_t from = at + key.size();
  const bool quoted = line[from] == '"';
  if (quoted) ++from;
  const size_t to = line.find_first_of(quoted ? "\"" : ",}", from);
  return line.substr(from, to - from);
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

  std::ifstream trace(options.traceFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  // The last line says the run completed; the others are the events.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "{\"complete\":true}");
  lines.pop_back();
  std::vector<std::string> handEvents;
  double last = -1.0;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.front(), '{') << line;
    const double time = std::stod(Field(line, "time"));
    EXPECT_GE(time, last) << line;
    last = time;
    const std::string key = Field(line, "key");
    ASSERT_TRUE(key == "messageHandEvent" || key == "messageObjectEvent") << line;
    EXPECT_THAT(Field(line, "mHandType"), ::testing::AnyOf("EHandLeft", "EHandRight", "ENone"));
    if (key == "messageHandEvent") handEvents.push_back(Field(line, "mEventType"));
  }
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

  std::ifstream trace(options.traceFile);
  std::vector<std::string> handEvents, lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "{\"complete\":false}");
  lines.pop_back();
  for (const std::string& line : lines) {
    if (Field(line, "key") == "messageHandEvent") handEvents.push_back(Field(line, "mEventType"));
  }
  EXPECT_THAT(handEvents, ::testing::ElementsAre("EPinch", "ERelease", "EPinch", "EThrow"));
}

}  // namespace

// The scenario runner with a scenario of its own (no scene): a step's wait ends at the step's
// bound or at the run's, whichever comes first, and a failure names the run, the step and the
// state the scenario describes.
#include "app/scenarios/scenario_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "kova_sim_control.h"

namespace {

// Counts how often the runner looks at the (absent) scene: once before each frame's question.
class CountingRun : public kova_app::ScenarioRunner {
 public:
  CountingRun(kova_app::ScenarioDriver& driver, kova_app::ScenarioLog& log,
              kova_app::ProgressLines& progress, std::ostream& err, float timeLimit)
      : ScenarioRunner(driver, log, progress, err, "the counting", timeLimit) {}

  bool WaitLooks(int n, float limit, const std::string& step) {
    const int target = looks + n;
    return until([&] { return looks >= target; }, limit) || fail(step);
  }
  using ScenarioRunner::Line;

  int looks = 0;

 private:
  void Look() override { ++looks; }
  std::string Describe() const override { return "looked " + std::to_string(looks) + " times"; }
};

TEST(ScenarioRunner, AWaitEndsAtTheStepsBoundOrTheRunsAndAFailureNamesTheStep) {
  kovaSim_Reset();
  engine::World world;
  kova_app::SimulatorLink link = kova_app::SimulatorLink::Open();
  ASSERT_TRUE(link.available);
  link.SetManualClock(1);
  kova_app::ScenarioDriver driver(world, link, 0.125f);  // exact in binary
  std::ostringstream out, err;
  {
    kova_app::ScenarioLog log(err, false);
    kova_app::ProgressLines progress(out);
    CountingRun run(driver, log, progress, err, 1.0f);

    EXPECT_TRUE(run.WaitLooks(3, 5.0f, "three looks"));  // a look before each of two frames
    EXPECT_EQ(driver.time(), 0.25);
    EXPECT_TRUE(err.str().empty()) << err.str();

    EXPECT_FALSE(run.WaitLooks(100, 0.375f, "the step's bound"));
    EXPECT_EQ(driver.time(), 0.625);
    EXPECT_EQ(err.str(),
              "kova_app: the counting did not complete: the step's bound (looked 7 times, after "
              "0.6 s)\n");

    err.str("");
    EXPECT_FALSE(run.WaitLooks(100, 5.0f, "the run's bound"));
    EXPECT_EQ(driver.time(), 1.0);
    EXPECT_NE(err.str().find("the run's bound (the time limit of 1 s ran out; looked 11 times"),
              std::string::npos)
        << err.str();

    run.Line() << "done\n";  // stamped with the time of the last look
    EXPECT_EQ(out.str(), "[   1.00 s] done\n");
  }
  engine::Log::SetEchoToStderr(true);
  kovaSim_Reset();
}

// Which stream a line of each kind reaches, in a normal run and with --verbose: the layers'
// diagnostic lines are error-level lines of the log but a trace on the terminal.
TEST(ScenarioLog, RoutineLinesOnlyWhenVerboseAndFailuresAlwaysOnTheErrorStream) {
  struct Case {
    const char* what;
    void (*write)();
    bool verbose;
    const char* out;  // the line's text where it is expected, or "" for none
    const char* err;
  };
  const Case cases[] = {
      {"information", [] { engine::Log::Info("started"); }, false, "", ""},
      {"information, verbose", [] { engine::Log::Info("started"); }, true, "started", ""},
      {"diagnostic", [] { engine::Log::Diagnostic("[Pinch] AddPinchObject "); }, false, "", ""},
      {"diagnostic, verbose", [] { engine::Log::Diagnostic("[Pinch] AddPinchObject "); }, true, "",
       "[Pinch] AddPinchObject "},
      {"warning", [] { engine::Log::Warning("low battery"); }, false, "", "low battery"},
      {"error", [] { engine::Log::Error("no host"); }, false, "", "no host"},
      {"exception", [] { engine::Log::Exception("thrown", "Hook.OnWake"); }, false, "",
       "thrown\n  at Hook.OnWake"},
  };
  const bool echo = engine::Log::EchoToStderr();
  for (const Case& c : cases) {
    std::ostringstream out, err;
    {
      kova_app::ScenarioLog log(err, c.verbose);
      kova_app::ProgressLines progress(out);
      engine::Log::SetSceneTime(2.5);
      c.write();
      log.Flush(&progress);
    }
    for (const auto& [stream, expected] : {std::pair{&out, c.out}, std::pair{&err, c.err}}) {
      const std::string text = stream->str();
      if (*expected == '\0') {
        EXPECT_EQ(text, "") << c.what;
      } else {
        // One form for every line: the scene time, the level and where it was written.
        EXPECT_EQ(text.rfind("[   2.50 s] ", 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find("scenario_runner_test.cpp:"), std::string::npos)
            << c.what << ": " << text;
        EXPECT_NE(text.find(expected), std::string::npos) << c.what << ": " << text;
      }
    }
  }
  EXPECT_EQ(engine::Log::EchoToStderr(), echo);  // the log's echo back as it was
  engine::Log::SetSceneTime(0.0);
}

}  // namespace

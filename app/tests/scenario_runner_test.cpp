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

}  // namespace

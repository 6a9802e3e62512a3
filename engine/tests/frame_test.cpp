// The frame loop: phase order with a fixed-step system, time keeping, debug drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/world.h"
#include "recorder.h"

using engine::World;
using engine_test::Recorder;
using ::testing::ElementsAre;

namespace {

// Stands in for physics: records its calls and delivers a hook through CallHook.
class FakeStepper : public engine::FixedStepSystem {
 public:
  // Both references must stay valid while the World steps: the log is declared before the World,
  // and the target is a component that the test does not destroy.
  FakeStepper(std::vector<std::string>& log, Recorder& target) : log_(log), target_(target) {}
  // Four characters turn 0.020000 into "0.02", which keeps float rounding out of the comparison.
  void Step(float dt) override { log_.push_back("step " + std::to_string(dt).substr(0, 4)); }
  void DispatchEvents() override {
    log_.push_back("events");
    engine::CallHook(target_, "OnTriggerBegin", [&] { target_.Note("trigger"); });
    // Throws on every dispatch. CallHook has to contain it, or the second fixed step and the rest
    // of the frame would not run.
    engine::CallHook(target_, "OnCollisionBegin", [] { throw std::runtime_error("in dispatch"); });
  }
  void OnFrameEnd() override { log_.push_back("frame end"); }

 private:
  std::vector<std::string>& log_;
  Recorder& target_;
};

TEST(Frame, PhasesRunInOrderWithFixedStepsFirst) {
  engine::LogCapture capture;
  engine::Log::SetEchoToStderr(false);
  std::vector<std::string> log;
  World world;
  auto& rec = world.CreateObject("R").AddComponent<Recorder>(log, "r");
  world.SetFixedStepSystem(std::make_unique<FakeStepper>(log, rec));
  // A frame of zero length starts the recorder without a fixed step. The fixed hook skips
  // components that have not started, so without this frame the first "r:fixed" entries would be
  // missing.
  world.Frame(0.0f);  // start
  log.clear();

  world.Frame(0.04f);  // two fixed steps
  engine::Log::SetEchoToStderr(true);
  EXPECT_THAT(log,
              ElementsAre("r:fixed", "step 0.02", "events", "r:trigger", "r:fixed", "step 0.02",
                          "events", "r:trigger", "r:update", "r:late", "r:draw", "frame end"));
  // One exception for each of the two steps' dispatches.
  EXPECT_EQ(capture.texts(engine::LogLevel::kException).size(), 2u);
}

TEST(Frame, TimeAdvancesByTheFrameTime) {
  World world;
  world.SetFixedFrameTime(0.25f);
  // 0.25 is exact in binary, so four frames add up to exactly 1.0 and the sum can be compared
  // without a tolerance.
  world.RunFrames(4);
  EXPECT_EQ(world.time().frameCount(), 4);
  EXPECT_DOUBLE_EQ(world.time().sinceStart(), 1.0);
  EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
  // 0.02 is not exact in binary, so the sum of fixed steps gets a tolerance.
  EXPECT_NEAR(world.time().fixedSinceStart(), 1.0, 1e-6);  // 50 fixed steps
}

TEST(Frame, DeltaTimeIsTheFixedStepDuringFixedUpdate) {
  // Reads the same deltaTime() from both hooks, to show that its value depends on the phase that
  // is running.
  struct Probe : engine::Component {
    void OnFixedUpdate() override { fixedDt = world().deltaTime(); }
    void OnUpdate() override { frameDt = world().deltaTime(); }
    float fixedDt = 0, frameDt = 0;
  };
  World world;
  auto& p = world.CreateObject("P").AddComponent<Probe>();
  // Starts the probe, so that the fixed steps of the next frame reach it.
  world.Frame(0.0f);
  // Long enough for two fixed steps, and different from the step length, so the two readings
  // cannot agree by accident.
  world.Frame(0.05f);
  EXPECT_FLOAT_EQ(p.fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(p.frameDt, 0.05f);
}

TEST(Frame, StallsAndBadFrameTimesAreBounded) {
  std::vector<std::string> log;
  World world;
  world.CreateObject("R").AddComponent<Recorder>(log, "r");
  world.Frame(0.0f);
  log.clear();
  // Unbounded, 10 s would mean 500 steps of 0.02 s; the limit brings that down to the 16 counted
  // below.
  world.Frame(10.0f);  // treated as the maximum frame time
  EXPECT_FLOAT_EQ(world.time().deltaTime(), world.time().maximumDeltaTime());
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:fixed"), 16);
  world.Frame(-1.0f);
  // NaN compares false with everything, so a check for negative times alone would let it through
  // and spoil every later time sum.
  world.Frame(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.0f);

  engine::LogCapture capture;
  // A zero fixed frame time is refused with one error line, and the setting stays empty.
  world.SetFixedFrameTime(0.0f);
  EXPECT_FALSE(world.fixedFrameTime());
  EXPECT_EQ(capture.texts(engine::LogLevel::kError).size(), 1u);
}

TEST(Frame, DebugLinesLastTheirDurationAndTheOverlayIsRebuiltEachFrame) {
  struct Overlay : engine::Component {
    void OnDrawDebug() override { world().debug().DrawText("fps 60", engine::colors::kRed); }
  };
  World world;
  world.SetFixedFrameTime(0.1f);
  world.CreateObject("O").AddComponent<Overlay>();
  world.Frame();
  // At 0.1 s a frame, a line of 0.25 s outlives the frames that bring its age to 0.1 and 0.2 s and
  // is gone at 0.3 s.
  world.debug().DrawLine({0, 0, 0}, {1, 0, 0}, engine::colors::kGreen, 0.25f);
  world.debug().DrawLine({0, 0, 0}, {0, 1, 0});  // one frame
  EXPECT_EQ(world.debug().lines().size(), 2u);
  world.Frame();
  EXPECT_EQ(world.debug().lines().size(), 1u);
  world.Frame();
  EXPECT_EQ(world.debug().lines().size(), 1u);
  world.Frame();  // 0.3 s after drawing
  EXPECT_TRUE(world.debug().lines().empty());
  // The overlay drew its text in each of the four frames, yet one entry is left: texts do not pile
  // up.
  ASSERT_EQ(world.debug().texts().size(), 1u);
  EXPECT_EQ(world.debug().texts()[0].text, "fps 60");
}

// The same inputs give the same events, frame for frame.
TEST(Frame, RunsAreRepeatable) {
  // Mixes object creation, routines and timed destruction, where an unstable order would show up
  // as a different log.
  struct Spawner : engine::Component {
    std::vector<std::string>* log = nullptr;
    int n = 0;
    void OnUpdate() override {
      if (world().time().frameCount() % 7 != 0) return;
      engine::GameObject& o = world().CreateObject("S" + std::to_string(++n));
      o.AddComponent<Recorder>(*log, o.name());
      StartRoutine(Kill(o), "kill");
    }
    engine::Routine Kill(engine::GameObject& o) {
      // Taken before the wait because the object may be gone when the routine resumes. The Ref
      // then tests false, where the plain reference would dangle.
      engine::Ref<engine::GameObject> target = o;
      co_await engine::WaitSeconds{0.2f};
      if (target) world().Destroy(target.get());
    }
  };
  auto run = [] {
    // Declared before the World, so it is destroyed after it: the World's destructor still runs
    // hooks that write here.
    std::vector<std::string> log;
    World world;
    world.SetFixedFrameTime(1.0f / 30.0f);
    world.CreateObject("Spawner").AddComponent<Spawner>().log = &log;
    world.RunFrames(60);
    return log;
  };
  const auto first = run();
  // Keeps the comparison below from passing on two empty or nearly empty logs.
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(first, run());
}

}  // namespace

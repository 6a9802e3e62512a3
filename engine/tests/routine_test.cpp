// Timed routines: timing with a fixed frame time, stopping, nesting, ownership.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/log.h"
#include "engine/world.h"

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitSeconds;
using engine::WaitUntil;
using engine::World;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks how a World drives coroutines started on a component. StartRoutine runs the first step at
// once, and World::Frame resumes whatever is due, until the routine ends, throws, is stopped or
// loses its active object. The fixture fixes the frame time at 1/60 s and its routines write
// "what@frame" into a shared log, so the expected lists pin down both the order of steps and the
// frame of each.
struct Host : engine::Component {};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { world.SetFixedFrameTime(1.0f / 60.0f); }
  // The frame number (1-based) in which the events happened.
  void Mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(world.time().frameCount()));
  }
  // The tag is taken by value so that the coroutine frame owns it across the wait; a reference to
  // the caller's temporary would dangle after the first suspension.
  Routine Wait(float seconds, std::string tag) {
    Mark(tag + " begins");
    co_await WaitSeconds{seconds};
    Mark(tag + " ends");
  }
  // Has no end of its own, so its marks show exactly how long the engine keeps a routine going.
  Routine Ticker(std::string tag) {
    for (;;) {
      Mark(tag);
      co_await NextFrame{};
    }
  }

  World world;
  Host& host = world.CreateObject("Host").AddComponent<Host>();
  std::vector<std::string> log;
};

TEST_F(Routines, HalfSecondAtSixtyFramesEndsOnTheThirtiethFrame) {
  host.StartRoutine(Wait(0.5f, "w"));
  EXPECT_THAT(log, ElementsAre("w begins@0"));  // the first step runs at once
  world.RunFrames(29);
  EXPECT_THAT(log, ElementsAre("w begins@0"));
  world.Frame();
  EXPECT_THAT(log, ElementsAre("w begins@0", "w ends@30"));
}

TEST_F(Routines, WaitTableAtDifferentFrameTimes) {
  struct Case {
    float frame, wait;
    int64_t endFrame;
  };
  // 0.25 s frames reach 0.25 and then 0.5, so a 0.3 s wait ends on frame 2. Three times 0.1f is a
  // hair under 0.3f before rounding, yet must end on frame 3, not 4. A zero wait still yields
  // until frame 1.
  for (const Case c : {Case{1.0f / 60, 1.0f, 60}, Case{0.1f, 0.3f, 3}, Case{0.02f, 0.0f, 1},
                       Case{0.25f, 0.3f, 2}}) {
    World w;
    w.SetFixedFrameTime(c.frame);
    auto& h = w.CreateObject("H").AddComponent<Host>();
    int64_t ended = -1;
    // Captures nothing and takes all it needs as parameters, which the coroutine frame keeps. The
    // references stay valid because w and ended outlive the frames run below.
    auto routine = [](World& w, float s, int64_t& ended) -> Routine {
      co_await WaitSeconds{s};
      ended = w.time().frameCount();
    };
    h.StartRoutine(routine(w, c.wait, ended));
    // Two frames more than needed, so a wait that ends slightly late reports its real frame
    // instead of -1.
    w.RunFrames(static_cast<int>(c.endFrame) + 2);
    EXPECT_EQ(ended, c.endFrame) << "frame " << c.frame << " wait " << c.wait;
  }
}

TEST_F(Routines, NextFrameAndWaitUntil) {
  bool open = false;
  // The captures live in this closure, not in the coroutine frame, so the lambda is named and
  // outlives the suspended routine; a temporary passed straight to StartRoutine would not.
  auto gate = [&]() -> Routine {
    Mark("waiting");
    co_await WaitUntil{[&] { return open; }};
    Mark("through");
  };
  host.StartRoutine(gate());
  world.RunFrames(3);
  open = true;
  world.Frame();
  EXPECT_THAT(log, ElementsAre("waiting@0", "through@4"));
}

// A predicate that owns what it checks (here a shared_ptr held by value) is named before the
// co_await; the wait must keep exactly one reference alive and release it when the routine ends.
TEST_F(Routines, NamedPredicateOwningItsStateIsReleasedOnce) {
  auto flag = std::make_shared<bool>(false);
  auto gate = [&](std::shared_ptr<bool> state) -> Routine {
    auto ready = [state] { return *state; };
    co_await WaitUntil{ready};
    Mark("through");
  };
  host.StartRoutine(gate(flag));
  world.RunFrames(2);
  *flag = true;
  world.RunFrames(2);
  EXPECT_THAT(log, ElementsAre("through@3"));
  // Only flag itself is left. The parameter, the named predicate and the copy held by the wait
  // must each have released their reference once.
  EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(Routines, StopByNameHandleAndAll) {
  const RoutineHandle a = host.StartRoutine(Ticker("a"), "UpdateCd");
  host.StartRoutine(Ticker("b"), "UpdateCd");
  host.StartRoutine(Ticker("c"), "RumblerDown");
  host.StartRoutine(Ticker("d"));
  world.Frame();
  log.clear();

  // A name need not be unique: this stops both a and b, while c and the unnamed d go on.
  host.StopRoutine("UpdateCd");
  world.Frame();
  EXPECT_THAT(log, ElementsAre("c@2", "d@2"));
  host.StopRoutine(a);  // already stopped: nothing happens
  log.clear();

  host.StopAllRoutines();
  world.Frame();
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(Routines, StopByHandleLeavesTheOthers) {
  const RoutineHandle a = host.StartRoutine(Ticker("a"));
  host.StartRoutine(Ticker("b"));
  host.StopRoutine(a);
  world.Frame();
  EXPECT_THAT(log, ElementsAre("a@0", "b@0", "b@1"));
}

TEST_F(Routines, StoppingItsOwnNameEndsTheCallerAndItsNamesakes) {
  // Starts under a name, waits, then stops every other routine of that name: it is one of
  // them, so it ends too (the stop takes effect when it next yields).
  auto stall = [&](std::string tag) -> Routine {
    co_await WaitSeconds{0.1f};
    Mark(tag + " stops");
    host.StopRoutine("UpdateCd");
    co_await NextFrame{};
    Mark(tag + " still running");
  };
  host.StartRoutine(stall("x"), "UpdateCd");
  host.StartRoutine(stall("y"), "UpdateCd");
  world.RunFrames(10);
  // Both waits of 0.1 s fall due on frame 6. x resumes first and stops the name, so y, though due
  // in that same frame, does not reach its mark.
  EXPECT_THAT(log, ElementsAre("x stops@6"));
}

TEST_F(Routines, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
  host.StartRoutine(Ticker("t"));
  host.SetEnabled(false);
  world.Frame();
  EXPECT_THAT(log, ElementsAre("t@0", "t@1"));  // a disabled component's routines go on

  host.gameObject().SetActive(false);
  world.Frame();
  // Reactivating the object does not revive its routines; they were ended, not paused.
  host.gameObject().SetActive(true);
  world.Frame();
  EXPECT_THAT(log, ElementsAre("t@0", "t@1"));

  host.StartRoutine(Ticker("u"));
  world.Destroy(host.gameObject());
  world.Frame();  // runs this frame, the object goes at its end
  world.Frame();
  EXPECT_THAT(log, ElementsAre("t@0", "t@1", "u@3", "u@4"));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  engine::LogCapture capture;
  host.gameObject().SetActive(false);
  // Ticker is called before StartRoutine can refuse, so the empty log also shows that a routine's
  // body does not run until it is started.
  const RoutineHandle h = host.StartRoutine(Ticker("t"), "Blink");
  EXPECT_FALSE(h);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(capture.texts(engine::LogLevel::kError),
              ElementsAre("Routine \"Blink\" could not be started: object \"Host\" is inactive"));
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
  auto outer = [&]() -> Routine {
    Mark("outer begins");
    // Awaiting a Routine runs its first step in the same frame, and the outer one goes on in the
    // frame the inner one ends: 0.05 s is three frames, so both end on 3.
    co_await Wait(0.05f, "inner");
    Mark("outer ends");
  };
  host.StartRoutine(outer());
  world.RunFrames(5);
  EXPECT_THAT(log, ElementsAre("outer begins@0", "inner begins@0", "inner ends@3", "outer ends@3"));

  // Stopping the outer routine while the inner one waits ends both.
  log.clear();
  const RoutineHandle h = host.StartRoutine(outer());
  world.Frame();
  host.StopRoutine(h);
  world.RunFrames(5);
  EXPECT_THAT(log, ElementsAre("outer begins@5", "inner begins@5"));
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
  engine::LogCapture capture;
  engine::Log::SetEchoToStderr(false);
  auto faulty = []() -> Routine {
    // Yields first so that the exception is thrown inside World::Frame, with another routine
    // running beside it, and not inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("bad step");
  };
  host.StartRoutine(faulty(), "Faulty");
  host.StartRoutine(Ticker("ok"));
  world.RunFrames(2);
  // Restored before the checks, since a failing ASSERT_EQ leaves the test early and would keep the
  // echo off for later tests.
  engine::Log::SetEchoToStderr(true);
  EXPECT_THAT(log, ElementsAre("ok@0", "ok@1", "ok@2"));
  auto messages = capture.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "std::runtime_error: bad step");
  EXPECT_THAT(messages[0].stack, ::testing::HasSubstr("routine \"Faulty\""));
}

TEST_F(Routines, WaitConditionsThatThrowOrStopTheirRoutine) {
  engine::LogCapture capture;
  engine::Log::SetEchoToStderr(false);
  auto throwing = [&]() -> Routine {
    // The bool return type must be written out: a body that only throws would be deduced as void.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad condition"); }};
    Mark("never");
  };
  // Declared ahead of the lambda that captures it and filled in after the start. That is early
  // enough, because the condition is first tested in frame 1.
  RoutineHandle self;
  auto selfStopping = [&]() -> Routine {
    co_await WaitUntil{[&] {
      host.StopRoutine(self);
      host.StartRoutine(Ticker("started by a condition"));
      // Returning true must not resume the routine, as it has just been stopped. The Ticker
      // started here takes its first step at once and is not stepped again in frame 1.
      return true;
    }};
    Mark("never either");
  };
  host.StartRoutine(throwing(), "Throwing");
  self = host.StartRoutine(selfStopping());
  world.RunFrames(2);
  engine::Log::SetEchoToStderr(true);
  EXPECT_THAT(log, ElementsAre("started by a condition@1", "started by a condition@2"));
  EXPECT_THAT(capture.texts(engine::LogLevel::kException),
              ElementsAre("std::runtime_error: bad condition"));
}

TEST_F(Routines, RoutineStartedByARoutineRunsItsFirstStepAtOnce) {
  auto starter = [&]() -> Routine {
    co_await NextFrame{};
    host.StartRoutine(Ticker("child"));
    Mark("starter after start");
  };
  host.StartRoutine(starter());
  world.RunFrames(2);
  // The child's first step runs inside StartRoutine, ahead of the starter's own mark, and its
  // second waits for frame 2.
  EXPECT_THAT(log, ElementsAre("child@1", "starter after start@1", "child@2"));
}

}  // namespace

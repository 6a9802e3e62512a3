// The moment a failed run is pictured at, for reasons as the verdict gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/scenes/table_scene.h"
#include "app/trials/trials_verdict.h"
#include "trials/trials_moment.h"

namespace {

using namespace Kova_Interaction_Core;
using kova_app::HandEventOf;
using kova_app::kNever;
using kova_app::ObjectEventOf;
using kova_app::RunOutcome;
using kova_app::TableEvent;

constexpr EHandType L = EHandType::EHandLeft;
constexpr int32_t kCube = kova_app::kCube5;

// Takes the event by value and stamps the copy, as both the verdict and the moment depend on when
// an event came.
TableEvent At(TableEvent e, double time) {
  e.time = time;
  return e;
}
// The default id is the item that Played asks for; another id makes a grasp of the wrong item.
TableEvent Pinched(double t, int32_t id = kCube) {
  return At(HandEventOf(EEventHandType::EPinch, id, L), t);
}
TableEvent Released(double t) {
  return At(HandEventOf(EEventHandType::ERelease, kCube, L), t);
}

// The left hand's path begins to open at 2 s.
RunOutcome Played(const std::string& interaction, std::vector<TableEvent> events) {
  RunOutcome r;
  r.interaction = interaction;
  r.item = kCube;
  r.events = std::move(events);
  r.opening = {2.0, kNever};
  // The starting outcomes are good ones, so a case fails for what it changes or leaves out: 0.3 cm
  // becomes 1.7 cm for the put-down off the mark. They exist only for the interaction of exactly
  // that name, and the test writes through late.thrown and off.putDown, so the names must match.
  if (interaction == "pinch, carry and put down") r.putDown = kova_app::PutDownOutcome{true, 0.3};
  if (interaction == "throw") r.thrown = kova_app::ThrowOutcome{true, 0.02, true};
  return r;
}

TEST(TrialMoment, PicturesTheMomentTheVerdictsReasonIsAbout) {
  const std::string carry = "pinch, carry and put down";
  // The cube leaves 0.169 s after the opening, yet the expected moment is 2.05 s: 0.05 s after the
  // opening at 2 s.
  RunOutcome late = Played("throw", {Pinched(1.0)});
  late.thrown->leaveSeconds = 0.169;
  RunOutcome off = Played(carry, {Pinched(1.0), Released(2.3)});
  off.putDown->errorCm = 1.7;
  RunOutcome unfinished = Played(carry, {Pinched(1.0), Released(2.3)});
  unfinished.handsFinished = false;
  const struct {
    const char* what;
    RunOutcome run;
    double at;  // kNever: the end of the run
    const char* moment;
  } cases[] = {
      {"released before the opening", Played(carry, {Pinched(1.0), Released(1.5)}), 1.5,
       "the first unintended release"},
      {"grasped again mid-hold",
       Played(carry, {Pinched(1.0), Pinched(1.2), Pinched(1.4), Released(2.3)}), 1.2,
       "the regrasp"},
      {"the wrong item", Played(carry, {Pinched(1.1, kova_app::kCube4)}), 1.1, "the grasp"},
      {"never grasped", Played(carry, {}), 1.95, "the moment before the hand opened"},
      {"left the hand late", late, 2.05, "the moment the throw should have left the hand"},
      {"put down off the mark", off, kNever, "the end of the run"},
      {"the hands did not finish", unfinished, kNever, "the end of the run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kova_app::Verdict v = kova_app::Judge(c.run);
    ASSERT_FALSE(v.passed);
    // Only the interaction, reason, events and opening are handed on, without the put-down or
    // throw outcome, so the moment must follow from these. The reason is Judge's own text, so a
    // new wording that MomentOfFailure does not follow shows here.
    kova_app::TrialRun run;
    run.interaction = c.run.interaction;
    run.why = v.why;
    run.events = c.run.events;
    run.figures.opening = c.run.opening;
    const kova_app::FailureMoment m = kova_app::MomentOfFailure(run);
    EXPECT_EQ(m.what, c.moment) << v.why;
    // kNever is not finite and has no distance to measure; the moment then only has to be not
    // finite as well.
    if (std::isfinite(c.at)) {
      EXPECT_NEAR(m.at, c.at, 1e-9) << v.why;
    } else {
      EXPECT_FALSE(std::isfinite(m.at)) << v.why;
    }
  }
}

}  // namespace

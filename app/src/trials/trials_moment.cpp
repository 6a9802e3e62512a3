// The failing moment of a run from its reason, events and figures.
#include "trials/trials_moment.h"

#include <algorithm>
#include <cmath>

#include "app/trials/trials_verdict.h"

namespace kova_app {

namespace {

bool Has(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The earlier of the hands' openings; kNever when neither hand opened.
double FirstOpening(const HandOpening& o) {
  return std::min(o.left, o.right);
}

}  // namespace

FailureMoment MomentOfFailure(const TrialRun& run) {
  const std::string& why = run.why;
  const TrialFigures& f = run.figures;
  const auto& events = run.events;
  // The reasons are the verdict's own (trials_verdict.cpp), in the order it checks them.
  if (Has(why, "did not finish their paths")) return {kNever, "the end of the run"};
  if (Has(why, " was taken ") || Has(why, " took the ")) {
    if (const auto grasp = GraspEvent(events)) return {grasp->time, "the grasp"};
  }
  if (Has(why, " was not pinched") || Has(why, " was not lifted") || Has(why, " was not clapped")) {
    // Closed where the item is, just before letting go: what the hand holds then is the story.
    constexpr double kBefore = 0.05;
    const double opening = FirstOpening(f.opening);
    if (std::isfinite(opening)) return {opening - kBefore, "the moment before the hand opened"};
  }
  if (Has(why, "unintended release")) {
    const std::vector<double> times = UnintendedReleaseTimes(events, f.opening);
    if (!times.empty()) return {times.front(), "the first unintended release"};
  }
  if (Has(why, "(chatter)")) {
    const std::vector<double> times = RegraspTimes(events);
    if (!times.empty()) return {times.front(), "the regrasp"};
  }
  if (Has(why, " was not thrown") || Has(why, " left the hand ")) {
    // The item should have left by now.
    const double opening = FirstOpening(f.opening);
    if (std::isfinite(opening)) {
      return {opening + kLeaveToleranceSeconds, "the moment the throw should have left the hand"};
    }
  }
  return {kNever, "the end of the run"};
}

}  // namespace kova_app

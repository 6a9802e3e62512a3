// The moment of a failed run that shows what went wrong, read from its record: the first
// unintended release, the regrasp, the wrong grasp, the hand about to open on nothing, the
// hand opening on a throw that does not leave, or the end of the run for what only the end shows.
#pragma once

#include <string>

#include "app/trials/trials.h"

namespace kova_app {

struct FailureMoment {
  double at = kNever;  // scene time (s); kNever: the end of the run
  std::string what;    // "the first unintended release", ...
};

FailureMoment MomentOfFailure(const TrialRun& run);

}  // namespace kova_app

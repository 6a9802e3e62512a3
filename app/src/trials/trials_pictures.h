// Pictures of the moments failed runs went wrong, for the trials' report: each failed run is
// played again alone by its seed (a run repeats exactly) and pictured at its failing moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/trials/trials.h"
#include "trials/trials_moment.h"

namespace kova_app {

// What a picture of a run frames: the item its interaction acts on (-1: none, the gestures and
// the ray) and the hand that acts.
struct TrialFocus {
  int32_t item = -1;
  bool rightHand = false;
};

// The focus of an interaction's run played with `setting`.
TrialFocus FocusOf(const std::string& interaction, const TrialSetting& setting);

// A picture of the table as it stands, framed on `focus`, as JPEG bytes; empty (and `error`
// set) when none could be made.
using TrialCamera = std::function<std::string(const engine::World&, const TableScene&,
                                              const TrialFocus& focus, std::string* error)>;
// Makes a camera (an off-screen context); empty (and `error` set) when it cannot. The program
// sets it when it is built with the viewer.
using TrialCameraFactory = std::function<TrialCamera(std::string* error)>;
void SetTrialCameraFactory(TrialCameraFactory factory);

// Failed runs pictured per interaction, the first in plan order: a page stays quick to open.
inline constexpr int kPicturedFailuresPerInteraction = 20;

struct FailurePicture {
  size_t run = 0;  // its position in the runs given
  FailureMoment moment;
  std::string jpeg;     // empty when the picture could not be made
  std::string problem;  // why not, or how the replay differed from the run; empty when neither
};

struct FailurePictures {
  std::vector<FailurePicture> pictures;  // in the order of the runs
  std::string unavailable;               // why there are none at all; empty when there are
};

// Replays and pictures the first failed runs of each interaction in `runs`, with the rules and
// profile of `options`; says on `err` how many it plays unless options.quiet.
FailurePictures PictureFailures(const std::vector<TrialRun>& runs, const TrialOptions& options,
                                std::ostream& err);

}  // namespace kova_app

// The simulated hand: finger curls and a wrist pose turned into one frame record.
#pragma once

#include <cstdint>

#include "kova_glove.h"

namespace kova_sim {

struct HandPose {
  float curl[5] = {};                   // thumb, index, middle, ring, pinky; 0 open .. 1 bent
  float wristEuler[3] = {};             // scene Euler degrees, used without an optical pose
  bool withOptical = false;             // an optical pose drives the wrist and positions are sent
  float opticalPos[3] = {};             // as pushed: library axes (z mirrored), metres
  float opticalQuat[4] = {1, 0, 0, 0};  // as pushed: w first, library axes
};

// Fills `out` (every byte) with the frame of `hand` for `pose`. Scalars: glove, bUpdate 1,
// bWithDisp, dataCount; the caller sets time stamps and the frame index.
void BuildFrame(GloveMod hand, const HandPose& pose, GloveBVHData& out);

}  // namespace kova_sim

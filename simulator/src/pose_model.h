// The simulated hand: joint angles and a wrist pose turned into one frame record.
#pragma once

#include <cstdint>

#include "kova_glove.h"
#include "kova_sim_control.h"

namespace kova_sim {

struct HandPose {
  KovaSimHandPose joints{};             // degrees, within the joints' ranges
  float wristEuler[3] = {};             // scene Euler degrees, used without an optical pose
  bool withOptical = false;             // an optical pose drives the wrist and positions are sent
  float opticalPos[3] = {};             // as pushed: library axes (z mirrored), metres
  float opticalQuat[4] = {1, 0, 0, 0};  // as pushed: w first, library axes
};

// Fills `out` (every byte) with the frame of `hand` for `pose`. Scalars: glove, bUpdate 1,
// bWithDisp, dataCount; the caller sets time stamps and the frame index.
void BuildFrame(GloveMod hand, const HandPose& pose, GloveBVHData& out);

}  // namespace kova_sim

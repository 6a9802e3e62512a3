// Rules of the hand's joint-angle record: the ranges of an adult hand, blending, and the
// mapping of one curl per finger onto the joints.
#pragma once

#include "kova_sim_control.h"

namespace kova_sim {

// Every angle is a number.
bool IsFinite(const KovaSimHandPose& pose);
// Each angle clamped into its joint's range.
KovaSimHandPose Clamped(const KovaSimHandPose& pose);
// a + (b - a) * t per angle.
KovaSimHandPose Blend(const KovaSimHandPose& a, const KovaSimHandPose& b, double t);

// Sets `finger`'s joints to the shares of a curl (0 open .. 1 bent, clamped): its bends, the
// in-palm bone of a long finger, no spread and, for the thumb, no opposition.
void ApplyCurl(KovaSimHandPose& pose, int finger, float curl);
// The curl that bends `finger` by as much in sum as the pose does (0..1).
float CurlOf(const KovaSimHandPose& pose, int finger);

}  // namespace kova_sim

// Named hand shapes of the simulated hand, as joint-angle records.
#pragma once

#include <optional>

#include "kova_sim_control.h"

namespace kova_sim {

// The pose of shape KOVA_SIM_SHAPE_*; `objectWidth` (metres) opens the object pinch. Nothing
// for an unknown shape or a width outside KOVA_SIM_PINCH_WIDTH_MIN..MAX.
std::optional<KovaSimHandPose> HandShape(int shape, float objectWidth);
const char* HandShapeName(int shape);     // nullptr when unknown
int HandShapeFromName(const char* name);  // -1 when unknown

}  // namespace kova_sim

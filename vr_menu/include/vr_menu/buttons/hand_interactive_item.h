#pragma once

#include "engine/component.h"

namespace KOVA::VRCalibration {

// Marks the hand colliders that may press touch buttons.
class HandInteractiveItem : public engine::Component {};

}  // namespace KOVA::VRCalibration

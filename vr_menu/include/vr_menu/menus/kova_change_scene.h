#pragma once

#include "engine/component.h"

namespace KOVA::VRCalibration {

// Scene-switch marker of the menu; it has no behaviour.
class KOVAChangeScene : public engine::Component {};

}  // namespace KOVA::VRCalibration

#pragma once
// Marker components without behaviour.

#include "engine/component.h"

namespace Kova_Interaction_Core {

// On the fingertip contact collider (the object under joint 4).
class Kova_Glove_Collider_Tail_Finger : public engine::Component {};
// On thumb colliders; not consulted.
class Kova_Glove_Collider_Finger_Thumb : public engine::Component {};

}  // namespace Kova_Interaction_Core

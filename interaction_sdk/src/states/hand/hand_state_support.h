#pragma once
// Lookups the hand states and the decision share.

#include <cstdint>

#include "item_lookup.h"

namespace Kova_Interaction_Core {

// Fingertips of a two-finger pinch farther apart than this let go (m).
inline constexpr float kPinch2ReleaseDistance = 0.08f;

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;
class Kova_Glove_Interaction_Item_Base;

// A simple item that is not parented into the hand is held only while one of its colliders
// overlaps the hand collider; false for every other object.
bool SimpleHoldLost(const Kova_Glove_Interaction_Hand& hand, int32_t objectId);

}  // namespace Kova_Interaction_Core

#pragma once
// Lookups the hand states and the decision share.

#include <cstdint>

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;
class Kova_Glove_Interaction_Item_Base;

// The registered full item of the id, or nullptr.
Kova_Glove_Interaction_Item* FullItem(int32_t id);
// The simple item of the id, or nullptr (always while no simple-object manager exists).
Kova_Glove_Interaction_Item_Base* SimpleItem(int32_t id);
// A simple item that is not parented into the hand is held only while one of its colliders
// overlaps the hand collider; false for every other object.
bool SimpleHoldLost(const Kova_Glove_Interaction_Hand& hand, int32_t objectId);

}  // namespace Kova_Interaction_Core

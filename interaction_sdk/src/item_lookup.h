#pragma once
// Items by id, as the hand states and the judgement look them up: a full item through the
// full-object manager, a simple item through the simple-object registry (absent while no
// simple-object manager exists).

#include <cstdint>

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item;
class Kova_Glove_Interaction_Item_Base;
class Kova_Simple_Object_Property;

Kova_Glove_Interaction_Item* FullItem(int32_t id);
// Only an item that is not a full one counts as simple.
Kova_Glove_Interaction_Item_Base* SimpleItem(int32_t id);
bool SimpleManagerExists();
// The simple item's property, or nullptr.
const Kova_Simple_Object_Property* SimplePropertyOf(const Kova_Glove_Interaction_Item_Base& item);

}  // namespace Kova_Interaction_Core

/*
 * Finds items by id through two separate sources, one for full items and one for simple ones; a
 * null result means no item of that kind.
 */
#include "item_lookup.h"

#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_item_registry.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"

namespace Kova_Interaction_Core {

Kova_Glove_Interaction_Item* FullItem(int32_t id) {
  return Kova_Interaction_Object_Manager::Get_ItemById(id);
}

// A full item found in the simple registry is refused with null. An unknown id or an absent
// registry also ends in null, as the cast of a null pointer is null.
Kova_Glove_Interaction_Item_Base* SimpleItem(int32_t id) {
  Kova_Item_Registry* registry = Kova_Item_Registry::simpleObjects;
  Kova_Glove_Interaction_Item_Base* item = registry != nullptr ? registry->GetItem(id) : nullptr;
  return dynamic_cast<Kova_Glove_Interaction_Item*>(item) == nullptr ? item : nullptr;
}

bool SimpleManagerExists() {
  return Kova_Item_Registry::simpleObjects != nullptr;
}

const Kova_Simple_Object_Property* SimplePropertyOf(const Kova_Glove_Interaction_Item_Base& item) {
  return item.GetComponent<Kova_Simple_Object_Property>();
}

}  // namespace Kova_Interaction_Core

/*
 * Ties an object to its interaction item and filters messages down to those about that item.
 * State, id and event checks all go through ObjectItem, which looks the component up on first need
 * and keeps it in mItem.
 */
#include "interaction_sdk/facade/kova_interface_object_base.h"

#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::Kova_Glove_Interaction_Item;
using Kova_Interaction_Core::Kova_Glove_Interaction_Message;

Kova_Glove_Interaction_Item_Base* Kova_Interface_Object_Base::ObjectItem() {
  if (!mItem) {
    // mItem is assigned only on success, so a failed lookup is repeated at the next call.
    if (auto* own = GetComponent<Kova_Glove_Interaction_Item_Base>()) mItem = own;
  }
  return mItem.get();
}

E_Object_State Kova_Interface_Object_Base::GetObjectItemState() {
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  if (item == nullptr) return E_Object_State::EStatic;
  if (auto* full = dynamic_cast<Kova_Glove_Interaction_Item*>(item)) return full->state;
  // An item that is not the full type has no state to read, which is kept distinct from having no
  // item (EStatic).
  return E_Object_State::ENone;
}

int32_t Kova_Interface_Object_Base::GetObjectId() {
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  return item != nullptr ? item->idObject : Kova_Interaction_Core::kNoObjectId;
}

const Kova_Glove_Interaction_Object_Event_Data* Kova_Interface_Object_Base::OwnEvent(
    std::string_view messageKey, const AppMessageParam& param1) {
  if (messageKey != Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent) {
    return nullptr;
  }
  auto* data = std::get_if<const Kova_Glove_Interaction_Object_Event_Data*>(&param1);
  // Two separate cases: the parameter holds another type, or it holds the right pointer type but
  // null.
  if (data == nullptr || *data == nullptr) return nullptr;
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  if (item == nullptr || (*data)->mObjectId != item->idObject) return nullptr;
  return *data;
}

}  // namespace Kova_Interaction_Interface

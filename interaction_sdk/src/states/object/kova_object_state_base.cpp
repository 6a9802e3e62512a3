/*
 * Links a state to its item and manager. Init must run before the state is used, and callers of
 * ObjectItem() check for null.
 */
#include "interaction_sdk/states/object/kova_object_state_base.h"

#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Core {

Kova_Glove_Interaction_Item* Kova_Object_State_Base::ObjectItem() const {
  return mObjectItem.get();
}

void Kova_Object_State_Base::Init(Kova_Glove_Interaction_Item* itemObject,
                                  Kova_Object_State_Manager* state) {
  mObjectItem = itemObject;
  mState = state;
}

}  // namespace Kova_Interaction_Core

#pragma once
// What application code puts next to an interactive object to react to its events without
// touching the interaction internals. The object subscribers below listen to the object
// events of the scene's KovaInteractionManager: they subscribe when enabled, or on the first
// frame a manager exists, exactly once, and leave when disabled.

#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"
#include "interaction_sdk/message/kova_glove_interaction_message.h"
#include "interaction_sdk/message/kova_interaction_manager.h"

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::AppMessageParam;
using Kova_Interaction_Core::E_Object_State;
using Kova_Interaction_Core::Kova_Glove_Interaction_Item_Base;

class Kova_Interface_Object_Base : public engine::Component {
 public:
  engine::Ref<Kova_Glove_Interaction_Item_Base> mItem;  // found on the own object when absent

  Kova_Glove_Interaction_Item_Base* ObjectItem();
  // EStatic without an item, the full item's state, ENone for any other item.
  E_Object_State GetObjectItemState();
  // The item's id, or -1000 without an item.
  int32_t GetObjectId();

 protected:
  // The object event of param1 when it concerns this item, else nullptr.
  const Kova_Glove_Interaction_Object_Event_Data* OwnEvent(std::string_view messageKey,
                                                           const AppMessageParam& param1);
};

// The object subscribers' shared steps on the application bus, for a subscriber type T with
// a MessageFun handler and an isRegister flag.
template <class T>
void SubscribeObjectEvents(T& self) {
  Kova_Interaction_Core::Kova_Glove_Interaction_Message* bus =
      Kova_Interaction_Core::KovaInteractionManager::GetMessage();
  if (bus == nullptr) return;
  bus->RegisterMessage(&self, &T::MessageFun,
                       Kova_Interaction_Core::Kova_Glove_Interaction_Message::
                           Kova_MessageMessageKey::messageObjectEvent);
  self.isRegister = true;
}
template <class T>
void UnsubscribeObjectEvents(T& self) {
  if (auto* bus = Kova_Interaction_Core::KovaInteractionManager::GetMessage()) {
    bus->UnRegisterMessage(&self, &T::MessageFun,
                           Kova_Interaction_Core::Kova_Glove_Interaction_Message::
                               Kova_MessageMessageKey::messageObjectEvent);
  }
  self.isRegister = false;
}

}  // namespace Kova_Interaction_Interface

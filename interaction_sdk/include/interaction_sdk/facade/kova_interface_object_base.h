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

  // How the subscriber is registered: for its item's id alone (the events of other objects
  // never reach it), or, without an item, for every object event. Kept for the removal.
  bool mSubscribedById = false;
  int32_t mSubscribedId = Kova_Interaction_Core::kNoObjectId;
  // Whether the item's id has changed since the subscription (the subscriber then registers
  // again under the new one).
  bool SubscribedIdStale() {
    Kova_Glove_Interaction_Item_Base* item = mSubscribedById ? ObjectItem() : nullptr;
    return item != nullptr && item->idObject != mSubscribedId;
  }

 protected:
  // The object event of param1 when it concerns this item, else nullptr.
  const Kova_Glove_Interaction_Object_Event_Data* OwnEvent(std::string_view messageKey,
                                                           const AppMessageParam& param1);
};

// The object subscribers' shared steps on the application bus, for a subscriber type T with
// a MessageFun handler and an isRegister flag.
// A subscriber with an item registers for that item's id alone: its handler ignores every
// other object's events, and a scene's items settling at once would otherwise call every
// subscriber for every item.
template <class T>
void SubscribeObjectEvents(T& self) {
  using Bus = Kova_Interaction_Core::Kova_Glove_Interaction_Message;
  Bus* bus = Kova_Interaction_Core::KovaInteractionManager::GetMessage();
  if (bus == nullptr) return;
  constexpr std::string_view key = Bus::Kova_MessageMessageKey::messageObjectEvent;
  if (Kova_Glove_Interaction_Item_Base* item = self.ObjectItem()) {
    self.mSubscribedById = true;
    self.mSubscribedId = item->idObject;
    bus->RegisterObjectMessage(&self, &T::MessageFun, key, self.mSubscribedId);
  } else {
    self.mSubscribedById = false;
    bus->RegisterMessage(&self, &T::MessageFun, key);
  }
  self.isRegister = true;
}
template <class T>
void UnsubscribeObjectEvents(T& self) {
  using Bus = Kova_Interaction_Core::Kova_Glove_Interaction_Message;
  if (Bus* bus = Kova_Interaction_Core::KovaInteractionManager::GetMessage()) {
    constexpr std::string_view key = Bus::Kova_MessageMessageKey::messageObjectEvent;
    if (self.mSubscribedById) {
      bus->UnRegisterObjectMessage(&self, &T::MessageFun, key, self.mSubscribedId);
    } else {
      bus->UnRegisterMessage(&self, &T::MessageFun, key);
    }
  }
  self.isRegister = false;
}
// Every frame: subscribe once a manager exists; follow a change of the item's id, or an item
// that arrived after a subscription for every object.
template <class T>
void KeepObjectEventsSubscribed(T& self) {
  if (self.isRegister &&
      (self.mSubscribedById ? self.SubscribedIdStale() : self.ObjectItem() != nullptr)) {
    UnsubscribeObjectEvents(self);
  }
  if (!self.isRegister) SubscribeObjectEvents(self);
}

// A subscriber whose only per-frame step is the one above rests once subscribed for its item's
// id: nothing is left for the step to do until the id changes. It looks again whenever its
// object moves or its item is woken (touched, moved, changed), and when enabled again.
template <class T>
void RestIfSubscribed(T& self) {
  if (self.isRegister && self.mSubscribedById && !self.SubscribedIdStale()) {
    self.QuietHooks(engine::kHookUpdate);
  }
}

}  // namespace Kova_Interaction_Interface

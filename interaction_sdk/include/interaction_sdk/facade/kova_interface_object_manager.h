#pragma once
// Typed lookup of a full item's components by object id, for application code.

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"

namespace Kova_Interaction_Interface {

class Kova_Interface_Object_Manager : public engine::Component {
 public:
  static Kova_Interface_Object_Manager* GetObjectManager() { return mManager.get(); }

  void OnWake() override { mManager = this; }

  // backValue = the T on the full item with that id, through the object manager on this
  // component's object; nullptr when there is no such manager, item or component.
  template <class T>
  void GetItemObject(int32_t objectId, T*& backValue) const {
    backValue = nullptr;
    auto* manager = GetComponent<Kova_Interaction_Core::Kova_Interaction_Object_Manager>();
    if (manager == nullptr) return;
    Kova_Interaction_Core::Kova_Glove_Interaction_Item* item = manager->GetItemById(objectId);
    if (item != nullptr) backValue = item->GetComponent<T>();
  }

  static void ResetForTests() { mManager.reset(); }

 private:
  static inline engine::Ref<Kova_Interface_Object_Manager> mManager;
};

}  // namespace Kova_Interaction_Interface

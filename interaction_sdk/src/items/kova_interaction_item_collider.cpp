#include "interaction_sdk/items/kova_interaction_item_collider.h"

#include "engine/renderer.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"

namespace Kova_Interaction_Core {

void Kova_Interaction_Item_Collider_Base::SetOrgColor() {
  auto* renderer = GetComponent<engine::Renderer>();
  Kova_Glove_Interaction_Item_Base* item = itemObject.get();
  // Without a linked item the old orgColor stays, so itemObject has to be assigned first.
  if (renderer != nullptr && item != nullptr && item->IsChangeColor) {
    orgColor = renderer->material.color;
  }
}

Kova_Glove_Interaction_Item* Kova_Interaction_Item_Collider::ItemObject() const {
  // Gives null when the link is empty or the item is of another kind.
  return dynamic_cast<Kova_Glove_Interaction_Item*>(itemObject.get());
}

void Kova_Interaction_Item_Collider::OnDisable() {
  isInCollisionSimple = false;
  isInCollisionItem = false;
  Kova_Interaction_Item_Collider_Base::OnDisable();
}

void Kova_Interaction_Item_Collider::CloseCollider() {
  isInCollisionSimple = false;
  isInCollisionItem = false;
  Kova_Interaction_Item_Collider_Base::CloseCollider();
}

void Kova_Interaction_Item_Collider::OnUpdate() {
  RearmPoke();
  Kova_Glove_Interaction_Item_Base* item = itemObject.get();
  if (item == nullptr) return;
  if (!trigger) trigger = GetComponentInChildren<Kova_Glove_Interaction_Item_Trigger>();
  if (Kova_Glove_Interaction_Item_Trigger* t = trigger.get()) {
    if (!(item->id() == pointedFor_)) {
      pointedFor_ = item->id();
      pointedItem_ = dynamic_cast<Kova_Glove_Interaction_Item*>(item);
    }
    if (t->itemObject.get() != pointedItem_) t->itemObject = pointedItem_;
  }
}

void Kova_Interaction_Item_Collider::RestIfIdle() {
  Kova_Glove_Interaction_Item_Base* item = itemObject.get();
  Kova_Glove_Interaction_Item_Trigger* t = trigger.get();
  if (item == nullptr || t == nullptr || leftFingertip_ || !(item->id() == pointedFor_) ||
      t->itemObject.get() != pointedItem_) {
    return;
  }
  QuietHooks(engine::kHookUpdate);
  t->RestIfIdle();
}

void Kova_Interaction_Item_Collider::WakeItem() {
  if (Kova_Glove_Interaction_Item_Base* item = itemObject.get()) {
    item->WakeParts();
  } else {
    WakeHooks();
  }
}

}  // namespace Kova_Interaction_Core

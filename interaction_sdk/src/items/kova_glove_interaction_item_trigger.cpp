#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Core {

namespace {
// The item of another item's trigger on X, when that trigger knows its item.
Kova_Glove_Interaction_Item* OtherTriggerItem(engine::Collider& other) {
  // Null covers both a collider without a trigger and a trigger whose itemObject has not been
  // handed over yet by its collider's OnUpdate.
  auto* t = other.gameObject().GetComponent<Kova_Glove_Interaction_Item_Trigger>();
  return t != nullptr ? t->itemObject.get() : nullptr;
}
}  // namespace

void Kova_Glove_Interaction_Item_Trigger::OnTriggerBegin(engine::Collider& other) {
  WakeItem();
  const int layer = other.gameObject().layer();
  if (layer == Kova_Interaction_Const::PlaneLayer()) {
    planeTransform = &other.transform();
    IsTrigger = true;
    TouchPlaneY = transform().position().y;
    IsPreNoTouchPlane = false;
    if (Kova_Glove_Interaction_Item* item = itemObject.get()) item->OnItemTriggerEnter(other);
  } else if (layer == Kova_Interaction_Const::ObjectTriggerLayer()) {
    if (Kova_Glove_Interaction_Item* item = OtherTriggerItem(other)) {
      IsTriggerObject = true;
      mTriggerObjectId = item->idObject;
      IsPreNoTouchObject = false;
      TouchObjectY = transform().position().y;
    }
  }
}

void Kova_Glove_Interaction_Item_Trigger::OnTriggerStay(engine::Collider& other) {
  WakeItem();
  const int layer = other.gameObject().layer();
  if (layer == Kova_Interaction_Const::PlaneLayer()) {
    planeTransform = &other.transform();
    IsTrigger = true;
    IsPreNoTouchPlane = false;
  } else if (layer == Kova_Interaction_Const::ObjectTriggerLayer()) {
    if (Kova_Glove_Interaction_Item* item = OtherTriggerItem(other)) {
      IsTriggerObject = true;
      IsPreNoTouchObject = false;
      mTriggerObjectId = item->idObject;
    }
  }
}

void Kova_Glove_Interaction_Item_Trigger::OnTriggerEnd(engine::Collider& other) {
  WakeItem();
  const int layer = other.gameObject().layer();
  if (layer == Kova_Interaction_Const::PlaneLayer()) {
    IsPreNoTouchPlane = true;
  } else if (layer == Kova_Interaction_Const::ObjectTriggerLayer() &&
             other.gameObject().GetComponent<Kova_Glove_Interaction_Item_Trigger>() != nullptr) {
    IsPreNoTouchObject = true;
  }
}

void Kova_Glove_Interaction_Item_Trigger::OnUpdate() {
  if (!itemObject) return;
  if (!IsPreNoTouchObject && !IsPreNoTouchPlane) return;  // nothing to watch: the usual case
  const float y = transform().position().y;
  if (IsPreNoTouchObject && std::abs(y - TouchObjectY) > kLeaveHeight) {
    IsTriggerObject = false;
    mTriggerObjectId = -1000;
    IsPreNoTouchObject = false;
  }
  if (IsPreNoTouchPlane && std::abs(y - TouchPlaneY) > kLeaveHeight) {
    IsTrigger = false;
    IsPreNoTouchPlane = false;
    // The item reads IsTrigger every frame.
    WakeItem();
  }
}

void Kova_Glove_Interaction_Item_Trigger::RestIfIdle() {
  if (!IsPreNoTouchObject && !IsPreNoTouchPlane) QuietHooks(engine::kHookUpdate);
}

void Kova_Glove_Interaction_Item_Trigger::WakeItem() {
  if (Kova_Glove_Interaction_Item* item = itemObject.get()) {
    item->WakeParts();
  } else {
    WakeHooks();
  }
}

}  // namespace Kova_Interaction_Core

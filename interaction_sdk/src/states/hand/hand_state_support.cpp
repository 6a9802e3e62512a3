/*
 * Decides whether a simple item has slipped out of a hand by testing the item's colliders against
 * the hand's own collider; the pinch states use the answer in their updates to let go.
 */
#include "states/hand/hand_state_support.h"

#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"

namespace Kova_Interaction_Core {

bool SimpleHoldLost(const Kova_Glove_Interaction_Hand& hand, int32_t objectId) {
  Kova_Glove_Interaction_Item_Base* item = SimpleItem(objectId);
  if (item == nullptr) return false;
  const Kova_Simple_Object_Property* property = SimplePropertyOf(*item);
  // An item without a property object is treated like one flagged IsPinchInHand: this overlap test
  // does not release it.
  if (property == nullptr || property->IsPinchInHand) return false;
  auto* handCollider = hand.mHandCollider.get();
  engine::Collider* own = handCollider != nullptr ? handCollider->OwnCollider() : nullptr;
  // Without a hand collider the hold cannot be checked; the angle release still applies.
  if (own == nullptr) return false;
  for (const auto& ref : item->itemColliders) {
    auto* collider = ref.get();
    engine::Collider* physical = collider != nullptr ? collider->OwnCollider() : nullptr;
    if (physical != nullptr && Kova_Interaction_Const::IsSurround(*physical, *own)) return false;
  }
  // Also reached when the collider list is empty or holds only null entries, so such an item
  // counts as lost at once.
  return true;
}

}  // namespace Kova_Interaction_Core

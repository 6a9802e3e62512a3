#pragma once
// The collider reaching out in front of the hand, for pinching at a distance. It also finds
// items one level further down (an item's collider under a child of the item).

#include <vector>

#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Hand_Fly_Collider : public Kova_Glove_Interaction_Collider {
 public:
  bool IsFlyPinch(Kova_Id_Result& collisions) const;
  // handList: ids of the managed items (full first, then simple) whose colliders overlap this
  // collider. The result is false without an own collider and otherwise not meaningful.
  bool IsColliderSurround(Kova_Id_List& handList) const;
  static Kova_Id_Result GetObjectIdByCollider(const Kova_Trigger_List& colliders);
};

}  // namespace Kova_Interaction_Core

#pragma once
// The collider covering the whole hand: tells whether a pinching hand still holds its object.

#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Hand_Collider : public Kova_Glove_Interaction_Collider {
 public:
  bool isSetLayer = false;

  bool IsPinch(Kova_Id_Result& collisions) const;
  // Ids of the full items on the colliders' parents (the colliders' own objects are not asked
  // and -1000 is kept), distinct, first seen first; nullopt when none.
  static Kova_Id_Result GetObjectIdByCollider(const Kova_Trigger_List& colliders);
};

}  // namespace Kova_Interaction_Core

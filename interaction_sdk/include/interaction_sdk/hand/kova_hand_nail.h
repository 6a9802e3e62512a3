#pragma once
// Nail pieces of the visible hand: triggers on the fingertips that tell whether they touch a
// given full item.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/ref.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item;
class Kova_Hand_Visible_Hand;

class Kova_Hand_Nail_Collider : public Kova_Glove_Interaction_Collider {
 public:
  engine::Ref<Kova_Hand_Visible_Hand> hand;  // found among the ancestors at wake
  std::map<int32_t, engine::Ref<Kova_Glove_Interaction_Item>> m_dicInteraction;  // not read

  void OnWake() override;
  // A trigger contact's object, or its parent, carries the full item with this id.
  bool IsNail(int32_t objectId) const;
};

class Kova_Hand_Nail_Controller : public engine::Component {
 public:
  std::vector<engine::Ref<Kova_Hand_Nail_Collider>> colliders;

  void OnWake() override;
  bool IsNail(int32_t ObjectId) const;
};

}  // namespace Kova_Interaction_Core

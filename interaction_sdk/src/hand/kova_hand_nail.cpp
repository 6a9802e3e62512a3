/*
 * Tells whether a nail is touching a given item. The controller gathers the nail colliders below
 * it on wake and asks them in turn, stopping at the first that has the item among its current
 * triggers.
 */
#include "interaction_sdk/hand/kova_hand_nail.h"

#include "engine/game_object.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Core {

void Kova_Hand_Nail_Collider::OnWake() {
  Kova_Glove_Interaction_Collider::OnWake();
  if (auto* h = GetComponentInParent<Kova_Hand_Visible_Hand>(true)) hand = h;
}

// The item is looked for on the touched collider's own object and then one level up, so a collider
// nested deeper below its item is not matched. Emptied references are skipped.
bool Kova_Hand_Nail_Collider::IsNail(int32_t objectId) const {
  for (const auto& ref : m_Triggers) {
    engine::Collider* c = ref.get();
    if (c == nullptr) continue;
    engine::GameObject& o = c->gameObject();
    auto* item = o.GetComponent<Kova_Glove_Interaction_Item>();
    if (item == nullptr && o.transform().parent() != nullptr) {
      item = o.transform().parent()->gameObject().GetComponent<Kova_Glove_Interaction_Item>();
    }
    if (item != nullptr && item->idObject == objectId) return true;
  }
  return false;
}

void Kova_Hand_Nail_Controller::OnWake() {
  colliders.clear();
  for (auto* c : gameObject().GetComponentsInChildren<Kova_Hand_Nail_Collider>(true)) {
    colliders.emplace_back(c);
  }
}

bool Kova_Hand_Nail_Controller::IsNail(int32_t ObjectId) const {
  for (const auto& ref : colliders) {
    if (auto* c = ref.get(); c != nullptr && c->IsNail(ObjectId)) return true;
  }
  return false;
}

}  // namespace Kova_Interaction_Core

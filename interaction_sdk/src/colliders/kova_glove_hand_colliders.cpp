// The hand collider and the fly collider: their id extraction and registry walk.

#include <algorithm>

#include "engine/game_object.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_item_registry.h"

namespace Kova_Interaction_Core {

namespace {

void AddDistinct(Kova_Id_List& ids, int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// An empty list turns into nullopt, so a result that holds a value holds at least one id.
Kova_Id_Result OrNone(Kova_Id_List&& ids) {
  if (ids.empty()) return std::nullopt;
  return std::move(ids);
}

engine::GameObject* Up(engine::GameObject* o) {
  if (o == nullptr) return nullptr;
  engine::Transform* p = o->transform().parent();
  return p != nullptr ? &p->gameObject() : nullptr;
}

Kova_Glove_Interaction_Item* FullItemOn(engine::GameObject* o) {
  return o != nullptr ? o->GetComponent<Kova_Glove_Interaction_Item>() : nullptr;
}

// Items are either full or simple; a simple item is an item base that is not a full one.
Kova_Glove_Interaction_Item_Base* SimpleItemOn(engine::GameObject* o) {
  if (o == nullptr) return nullptr;
  // The object may carry several item bases, so the search goes on past a full one; a simple item
  // behind it would otherwise be missed.
  for (auto* base : o->GetComponents<Kova_Glove_Interaction_Item_Base>()) {
    if (dynamic_cast<Kova_Glove_Interaction_Item*>(base) == nullptr) return base;
  }
  return nullptr;
}

}  // namespace

// The return value and collisions answer different questions. True says there are live triggers,
// while collisions stays nullopt if none of them sits under a full item.
bool Kova_Glove_Hand_Collider::IsPinch(Kova_Id_Result& collisions) const {
  collisions.reset();
  if (!HasLiveTriggers()) return false;
  collisions = GetObjectIdByCollider(m_Triggers);
  return true;
}

Kova_Id_Result Kova_Glove_Hand_Collider::GetObjectIdByCollider(const Kova_Trigger_List& colliders) {
  Kova_Id_List ids;
  for (const auto& ref : colliders) {
    engine::Collider* c = ref.get();
    if (c == nullptr) continue;
    // Only the direct parent of the touched collider is searched, so an item on the collider's own
    // object or two levels up is not found here.
    if (auto* item = FullItemOn(Up(&c->gameObject()))) AddDistinct(ids, item->idObject);
  }
  return OrNone(std::move(ids));
}

bool Kova_Glove_Hand_Fly_Collider::IsFlyPinch(Kova_Id_Result& collisions) const {
  collisions.reset();
  if (!HasLiveTriggers()) return false;
  collisions = GetObjectIdByCollider(m_Triggers);
  return true;
}

Kova_Id_Result Kova_Glove_Hand_Fly_Collider::GetObjectIdByCollider(
    const Kova_Trigger_List& colliders) {
  Kova_Id_List ids;
  for (const auto& ref : colliders) {
    engine::Collider* c = ref.get();
    if (c == nullptr) continue;
    // Up accepts null, so a collider at the top of the hierarchy gives two nulls and the item
    // lookups below find nothing.
    engine::GameObject* parent = Up(&c->gameObject());
    engine::GameObject* grandparent = Up(parent);
    // For each collider, full items come before simple ones and the parent before the grandparent;
    // an id met again keeps its first place.
    if (auto* item = FullItemOn(parent)) AddDistinct(ids, item->idObject);
    if (auto* item = FullItemOn(grandparent)) AddDistinct(ids, item->idObject);
    if (auto* item = SimpleItemOn(parent)) AddDistinct(ids, item->idObject);
    if (auto* item = SimpleItemOn(grandparent)) AddDistinct(ids, item->idObject);
  }
  return OrNone(std::move(ids));
}

bool Kova_Glove_Hand_Fly_Collider::IsColliderSurround(Kova_Id_List& handList) const {
  handList.clear();
  engine::Collider* own = OwnCollider();
  if (own == nullptr) return false;
  // A null registry is skipped. Ids are appended without a check for repeats, unlike in the
  // trigger lookups above.
  for (const Kova_Item_Registry* registry :
       {Kova_Item_Registry::fullObjects, Kova_Item_Registry::simpleObjects}) {
    if (registry == nullptr) continue;
    registry->VisitItems([&](Kova_Glove_Interaction_Item_Base& item) {
      if (item.IsSurround(*own)) handList.push_back(item.idObject);
    });
  }
  return !handList.empty();
}

}  // namespace Kova_Interaction_Core

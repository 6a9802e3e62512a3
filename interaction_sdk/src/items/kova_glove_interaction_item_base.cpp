#include "interaction_sdk/items/kova_glove_interaction_item_base.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

namespace {

// The item bases on P and on P's parent, each once.
template <class F>
void ForItemsOnAndAbove(engine::GameObject& p, F&& f) {
  // When P and its parent both carry an item, f runs for both, so one contact can count under two
  // ids. Nothing above the direct parent is searched.
  if (auto* own = p.GetComponent<Kova_Glove_Interaction_Item_Base>()) f(*own);
  if (engine::Transform* parent = p.transform().parent()) {
    if (auto* up = parent->gameObject().GetComponent<Kova_Glove_Interaction_Item_Base>()) f(*up);
  }
}

}  // namespace

void Kova_Glove_Interaction_Item_Base::OnWake() {
  if (!IsChangeColor) return;
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider_Base* c = ref.get();
    // SetOrgColor reads the collider's itemObject, so that link must be in place before this runs
    // or no colour is recorded.
    if (c != nullptr && c->GetComponent<engine::Renderer>() != nullptr) c->SetOrgColor();
  }
}

void Kova_Glove_Interaction_Item_Base::OnEnable() {
  // Counting restarts from nothing, since contacts seen before a disable may never get their
  // matching exit.
  otherColliderCount.clear();
  Kova_Interaction_Message::GetInstance().RegisterMessage(
      this, &Kova_Glove_Interaction_Item_Base::RemoveOtherCollider,
      Kova_MessageKey::messageObjectRemoveOtherCollision);
}

void Kova_Glove_Interaction_Item_Base::OnDisable() {
  otherColliderCount.clear();
  Kova_Interaction_Message::GetInstance().UnRegisterMessage(
      this, &Kova_Glove_Interaction_Item_Base::RemoveOtherCollider,
      Kova_MessageKey::messageObjectRemoveOtherCollision);
}

std::vector<engine::Ref<engine::Collider>> Kova_Glove_Interaction_Item_Base::GetTriggers() const {
  std::vector<engine::Ref<engine::Collider>> all;
  GetTriggers(all);
  return all;
}

void Kova_Glove_Interaction_Item_Base::GetTriggers(
    std::vector<engine::Ref<engine::Collider>>& all) const {
  all.clear();
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider_Base* c = ref.get();
    if (c == nullptr) continue;
    for (const auto& t : c->m_Triggers) {
      if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
    }
  }
}

// One finger or palm in a single trigger list is enough. The component must sit on the trigger's
// own game object; its parents are not searched.
bool Kova_Glove_Interaction_Item_Base::IsLiftTrigger() const {
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider_Base* c = ref.get();
    if (c == nullptr) continue;
    for (const auto& t : c->m_Triggers) {
      engine::Collider* other = t.get();
      if (other == nullptr) continue;
      engine::GameObject& o = other->gameObject();
      if (o.GetComponent<Kova_Glove_Collider_Finger>() != nullptr ||
          o.GetComponent<Kova_Glove_Collider_Palm>() != nullptr) {
        return true;
      }
    }
  }
  return false;
}

bool Kova_Glove_Interaction_Item_Base::IsSurround(const engine::Collider& colliderOther) const {
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider_Base* c = ref.get();
    engine::Collider* own = c != nullptr ? c->OwnCollider() : nullptr;
    if (own != nullptr && Kova_Interaction_Const::IsSurround(*own, colliderOther)) return true;
  }
  return false;
}

void Kova_Glove_Interaction_Item_Base::ChangeColor(const engine::Color& color) {
  if (!IsChangeColor) return;
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->material.color = color;
  // An item without colliders has just its own renderer painted, not its children.
  if (itemColliders.empty()) return;
  gameObject().GetComponentsInChildren(colorTargets_, true);
  for (auto* c : colorTargets_) {
    if (auto* renderer = c->GetComponent<engine::Renderer>()) renderer->material.color = color;
  }
}

// Each listed collider goes back to its own orgColor, so parts that differed before ChangeColor
// painted them alike differ again.
void Kova_Glove_Interaction_Item_Base::ResetCorlor() {
  if (!IsChangeColor || itemColliders.empty()) return;
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider_Base* c = ref.get();
    if (c == nullptr) continue;
    if (auto* renderer = c->GetComponent<engine::Renderer>())
      renderer->material.color = c->orgColor;
  }
}

void Kova_Glove_Interaction_Item_Base::OnCollisionEnterOther(engine::GameObject& param) {
  if (param.GetComponent<Kova_Glove_Interaction_Collider>() == nullptr) return;
  ForItemsOnAndAbove(param, [this](Kova_Glove_Interaction_Item_Base& other) {
    // A new id starts at zero, so two colliders of item 7 entering leave a count of 2.
    ++otherColliderCount[other.idObject];
  });
}

void Kova_Glove_Interaction_Item_Base::OnCollisionExitOther(engine::GameObject& param) {
  if (param.GetComponent<Kova_Glove_Interaction_Collider>() == nullptr) return;
  ForItemsOnAndAbove(param, [this](Kova_Glove_Interaction_Item_Base& other) {
    auto it = otherColliderCount.find(other.idObject);
    // An exit with no recorded enter, for example after the counts were cleared, changes nothing.
    if (it == otherColliderCount.end()) return;
    // The last exit erases the entry instead of storing zero, so an id found in the map has at
    // least one contact.
    if (it->second == 1) {
      otherColliderCount.erase(it);
    } else {
      --it->second;
    }
  });
}

void Kova_Glove_Interaction_Item_Base::RemoveOtherCollider(std::string_view messageKey,
                                                           const MessageParam& param1,
                                                           const MessageParam&, const MessageParam&,
                                                           const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectRemoveOtherCollision) return;
  // Every item hears every closing collider: one counting nothing has nothing to remove.
  if (otherColliderCount.empty()) return;
  auto* closing = param1.AsComponent<Kova_Glove_Interaction_Collider>();
  if (closing == nullptr) return;
  ForItemsOnAndAbove(closing->gameObject(), [this](Kova_Glove_Interaction_Item_Base& other) {
    otherColliderCount.erase(other.idObject);
  });
}

}  // namespace Kova_Interaction_Core

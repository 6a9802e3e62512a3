/*
 * Finds the left and right glove hands below this object and gives the rest of the module static
 * calls for sending object and hand events to the application. OnWake makes this manager the
 * current one, and the event calls reach the message bus through it. OnUpdate repeats the hand
 * search until both sides are filled.
 */
#include "interaction_sdk/message/kova_interaction_manager.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"

namespace Kova_Interaction_Core {

using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;

void KovaInteractionManager::OnWake() {
  current_ = this;
}

namespace {
// Whether `object` is `root` or lies under it.
bool Within(const engine::GameObject& object, const engine::Transform& root) {
  // The walk starts at the object itself, so a hand on the root counts as within it.
  for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (t == &root) return true;
  }
  return false;
}
}  // namespace

void KovaInteractionManager::OnUpdate() {
  if (mLeftGlove && mRightGlove) return;
  const uint64_t changes = world().hierarchyChanges();
  // A search that left a side empty is not repeated until the hierarchy has changed. The separate
  // flag lets the first search run whatever the counter's value is.
  if (searched_ && changes == searchedAt_) return;
  searched_ = true;
  searchedAt_ = changes;
  // The hands are few: those among the live ones that stand in this subtree. The subtree holds
  // every item, so it is walked only when a side has more than one candidate, for the last one
  // in hierarchy order. Neither search allocates.
  Kova_Glove_Interaction_Hand* left = nullptr;
  Kova_Glove_Interaction_Hand* right = nullptr;
  int lefts = 0, rights = 0;
  for (Kova_Glove_Interaction_Hand* hand : Kova_Glove_Interaction_Hand::LiveHands()) {
    if (!hand->isActiveAndEnabled() || !Within(hand->gameObject(), transform())) continue;
    if (hand->m_IsLeftHand) {
      left = hand;
      ++lefts;
    } else {
      right = hand;
      ++rights;
    }
  }
  // With two left hands and no left glove set, lefts is 2 and the tree is walked. Parents are
  // visited before their children and each match overwrites the last, so the final one in that
  // order remains.
  if ((!mLeftGlove && lefts > 1) || (!mRightGlove && rights > 1)) {
    auto visit = [&](auto& self, const engine::GameObject& object) -> void {
      // Leaving here skips the whole branch under an inactive object.
      if (!object.activeInHierarchy()) return;
      for (const auto& component : object.components()) {
        auto* hand = dynamic_cast<Kova_Glove_Interaction_Hand*>(component.get());
        if (hand != nullptr && hand->isActiveAndEnabled()) {
          (hand->m_IsLeftHand ? left : right) = hand;
        }
      }
      const engine::Transform& t = object.transform();
      for (int i = 0; i < t.childCount(); ++i) self(self, t.GetChild(i)->gameObject());
    };
    visit(visit, gameObject());
  }
  // A side that is already set keeps its hand, even if the search met another one.
  if (!mLeftGlove && left != nullptr) mLeftGlove = left;
  if (!mRightGlove && right != nullptr) mRightGlove = right;
}

void KovaInteractionManager::OnDestroy() {
  // A manager that woke later may have become current and must not be cleared by the end of this
  // one.
  if (current_.get() == this) current_.reset();
}

Kova_Glove_Interaction_Message* KovaInteractionManager::GetMessage() {
  KovaInteractionManager* manager = Instance();
  return manager != nullptr ? &manager->mMessage : nullptr;
}

void KovaInteractionManager::DispenseMessageObjectEvent(int32_t ObjectId, EObject_Type objectType,
                                                        EHandType handType,
                                                        EEventObjectType eventType) {
  Kova_Glove_Interaction_Message* bus = GetMessage();
  // Without a current manager the event is dropped silently.
  if (bus == nullptr) return;
  const auto data =
      Kova_Glove_Interaction_Object_Event_Data::Instance(ObjectId, objectType, handType, eventType);
  bus->DispenseMessage(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent,
                       &data);
}

void KovaInteractionManager::DispenseMessageHandEvent(int32_t ObjectId, EHandType handType,
                                                      EEventHandType eventType) {
  Kova_Glove_Interaction_Message* bus = GetMessage();
  if (bus == nullptr) return;
  // The record lives on this stack frame and receivers get its address, so one that needs the data
  // after the call must copy it.
  const auto data = Kova_Glove_Interaction_Hand_Event_Data::Instance(ObjectId, handType, eventType);
  bus->DispenseMessage(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageHandEvent,
                       &data);
}

}  // namespace Kova_Interaction_Core

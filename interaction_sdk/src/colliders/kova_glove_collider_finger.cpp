/*
 * Counts, per item id, how many of an item's colliders a finger collider overlaps, and detects the
 * thumb meeting the index fingertip of the same hand. Trigger begin and end events keep the
 * counts, and enabling the component clears them. The thumb test ignores the counts and walks the
 * current trigger list instead. It needs SetAttribute to have supplied the finger first, since
 * without a finger and its hand it returns false.
 */
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "interaction_sdk/colliders/kova_glove_collider_markers.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"

namespace Kova_Interaction_Core {

namespace {

// The item on the collider's object, or else on its parent.
Kova_Glove_Interaction_Item_Base* ItemOf(const engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (auto* item = object.GetComponent<Kova_Glove_Interaction_Item_Base>()) return item;
  if (engine::Transform* parent = object.transform().parent()) {
    return parent->gameObject().GetComponent<Kova_Glove_Interaction_Item_Base>();
  }
  return nullptr;
}

// Returns null when the chain is shorter than the requested number of levels.
engine::Transform* Ancestor(engine::Transform* t, int levels) {
  for (int i = 0; i < levels && t != nullptr; ++i) t = t->parent();
  return t;
}

}  // namespace

void Kova_Glove_Collider_Finger::OnWake() {
  Kova_Glove_Interaction_Collider::OnWake();
  glm::vec3 p = transform().localPosition();
  // The offset is added to the current local height, so running this twice on one object would
  // shift the collider twice.
  p.y += kWakeOffsetY;
  transform().SetLocalPosition(p);
}

void Kova_Glove_Collider_Finger::OnEnable() {
  Kova_Glove_Interaction_Collider::OnEnable();
  // Overlaps counted before a disable are not carried over, as their end events could no longer be
  // matched.
  m_TriggerCount.clear();
}

void Kova_Glove_Collider_Finger::OnTriggerBegin(engine::Collider& other) {
  Kova_Glove_Interaction_Collider::OnTriggerBegin(other);
  if (Kova_Glove_Interaction_Item_Base* item = ItemOf(other)) ++m_TriggerCount[item->idObject];
}

void Kova_Glove_Collider_Finger::OnTriggerEnd(engine::Collider& other) {
  Kova_Glove_Interaction_Collider::OnTriggerEnd(other);
  Kova_Glove_Interaction_Item_Base* item = ItemOf(other);
  if (item == nullptr) return;
  auto it = m_TriggerCount.find(item->idObject);
  // An end without a counted begin, such as one for an overlap from before the counts were
  // cleared, is ignored.
  if (it == m_TriggerCount.end()) return;
  // An entry exists only while its count is at least 1. An item touched through two colliders goes
  // from 2 to 1 on the first end and is erased on the second.
  if (it->second <= 1) {
    m_TriggerCount.erase(it);
  } else {
    --it->second;
  }
}

void Kova_Glove_Collider_Finger::SetAttribute(int32_t boneIndex,
                                              Kova_Glove_Interaction_Finger_Type fingerType,
                                              Kova_Glove_Interaction_Finger* finger) {
  mBoneIndex = boneIndex;
  mFingerType = fingerType;
  mFinger = finger;
  isAttributeSet = true;
}

bool Kova_Glove_Collider_Finger::IsIndexColliderThumb() const {
  if (mFingerType != Kova_Glove_Interaction_Finger_Type::EThumb) return false;
  auto* ownBox = GetComponent<engine::BoxCollider>();
  Kova_Glove_Interaction_Finger* ownFinger = mFinger.get();
  Kova_Glove_Interaction_Hand* ownHand = ownFinger != nullptr ? ownFinger->mHand.get() : nullptr;
  if (ownBox == nullptr || ownHand == nullptr) return false;
  for (const auto& ref : m_Triggers) {
    engine::Collider* t = ref.get();
    if (t == nullptr) continue;
    engine::GameObject& tipObject = t->gameObject();
    if (tipObject.GetComponent<Kova_Glove_Collider_Tail_Finger>() == nullptr) continue;
    // The tip collider is expected exactly five levels below the node that carries the finger
    // component. Adding or removing a level in the hand's hierarchy makes this test fail without
    // an error.
    engine::Transform* fingerNode = Ancestor(&tipObject.transform(), 5);
    if (fingerNode == nullptr) continue;
    auto* finger = fingerNode->gameObject().GetComponent<Kova_Glove_Interaction_Finger>();
    if (finger == nullptr || finger->m_finger_type != Kova_Glove_Interaction_Finger_Type::EIndex) {
      continue;
    }
    Kova_Glove_Interaction_Hand* hand = finger->mHand.get();
    // The other hand's index finger does not count.
    if (hand == nullptr || hand->m_IsLeftHand != ownHand->m_IsLeftHand) continue;
    auto* tipBox = tipObject.GetComponent<engine::BoxCollider>();
    if (tipBox != nullptr && Kova_Interaction_Const::IsSurround(*tipBox, *ownBox)) return true;
  }
  return false;
}

}  // namespace Kova_Interaction_Core

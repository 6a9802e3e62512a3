#include "interaction_sdk/states/object/kova_object_state_clap.h"

#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
std::vector<engine::Ref<engine::Collider>>& ClapTriggers() {
  static thread_local std::vector<engine::Ref<engine::Collider>> triggers;
  return triggers;
}
// Made with its room when the program starts (on the engine thread, which is the main one).
const bool kClapTriggersReserved = (ClapTriggers().reserve(64), true);
}  // namespace

namespace {
// Whether `collider`'s object carries a finger or palm contact collider of a hand on `side`.
bool TouchesFromSide(const engine::Collider& collider, bool leftSide) {
  const engine::GameObject& object = collider.gameObject();
  // A finger that has lost its owner or hand is no match, and the palm test below still runs.
  if (auto* finger = object.GetComponent<Kova_Glove_Collider_Finger>()) {
    auto* owner = finger->mFinger.get();
    auto* hand = owner != nullptr ? owner->mHand.get() : nullptr;
    if (hand != nullptr && hand->m_IsLeftHand == leftSide) return true;
  }
  if (auto* palm = object.GetComponent<Kova_Glove_Collider_Palm>()) {
    auto* hand = palm->mHand.get();
    if (hand != nullptr && hand->m_IsLeftHand == leftSide) return true;
  }
  return false;
}
}  // namespace

void Kova_Object_State_Clap::Start() {
  cd = Kova_Interaction_Const::Clapcd;
  if (Kova_Glove_Interaction_Item* item = ObjectItem()) item->SetIsKinematic(true);
}

void Kova_Object_State_Clap::Update(float deltaTime) {
  if (!Kova_Interaction_Const::TestMoveCode) IsRealese(deltaTime);
}

void Kova_Object_State_Clap::End() {
  handType = Kova_Object_Clap_Type::ENone;
  fingerTypeOne = Kova_Glove_Interaction_Finger_Type::ENone;
  fingerTypeTwo = Kova_Glove_Interaction_Finger_Type::ENone;
  hand.reset();
}

bool Kova_Object_State_Clap::IsReleased() const {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return true;
  if (handType != Kova_Object_Clap_Type::ELeft && handType != Kova_Object_Clap_Type::ERight) {
    return true;
  }
  const bool leftSide = handType == Kova_Object_Clap_Type::ELeft;
  // Asked every frame of a clap: the list keeps its memory, room for a crowd of contacts made
  // before the first clap.
  std::vector<engine::Ref<engine::Collider>>& triggers = ClapTriggers();
  item->GetTriggers(triggers);
  for (const auto& contact : triggers) {
    const engine::Collider* collider = contact.get();
    if (collider != nullptr && TouchesFromSide(*collider, leftSide)) return false;
  }
  return true;
}

bool Kova_Object_State_Clap::IsRealese(float cdTime) {
  // Time runs down even while the item is touched, and the test is strict: from 0.5 with steps of
  // 0.25, cd goes 0.25, 0, -0.25, so the third call can release.
  cd -= cdTime;
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr || !IsReleased() || !(cd < 0.f)) return false;
  // Taken before the send: the static state's arrival ends this state and clears them.
  const EHandType side =
      handType == Kova_Object_Clap_Type::ELeft ? EHandType::EHandLeft : EHandType::EHandRight;
  Kova_Glove_Interaction_Hand* clapping = hand.get();
  // The fallback to side covers a hand that no longer exists.
  const EHandType clappingType = clapping != nullptr ? HandTypeOf(clapping) : side;
  const int32_t id = item->idObject;
  SendMessage(Kova_MessageKey::messageObjectStatic, id, clappingType, false);
  KovaInteractionManager::DispenseMessageHandEvent(id, side, EEventHandType::ERelease);
  return true;
}

}  // namespace Kova_Interaction_Core

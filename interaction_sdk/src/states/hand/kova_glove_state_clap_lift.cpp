// The clap and lift states of the hand.

#include <glm/geometric.hpp>

#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_clap.h"
#include "interaction_sdk/states/object/kova_object_state_fly_lift.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "message_send.h"
#include "states/hand/hand_state_support.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
constexpr float kLiftReleaseTilt = 40.f;  // degrees of palm tilt from facing up

// Reads the state machine's mState, not the item's own state field. True also proves that the
// machine exists, which is why callers then dereference Of(item) without a check.
bool InState(const Kova_Glove_Interaction_Item& item, E_Object_State state) {
  auto* machine = Kova_Object_State_Manager::Of(&item);
  return machine != nullptr && machine->mState == state;
}
}  // namespace

// Judges simple items by contact: the clap holds while any trigger belongs to a finger or palm of
// this same hand. The other hand's contacts do not count, so touching the item with it cannot
// prolong the clap. A full item gives false here, because its object clap state decides the
// release.
bool Kova_Glove_State_Clap::IsRealese() const {
  Kova_Glove_Interaction_Hand* own = Hand();
  if (own == nullptr) return false;
  Kova_Glove_Interaction_Item_Base* item = SimpleItem(objectId);
  // An item that is gone holds nothing against the palm, as in the lift: without this a hand
  // whose clapped item was destroyed would stay in its clap for ever.
  if (item == nullptr) return FullItem(objectId) == nullptr;
  // Asked every frame of a clap: the list keeps its memory.
  static thread_local std::vector<engine::Ref<engine::Collider>> triggers;
  item->GetTriggers(triggers);
  for (const auto& contact : triggers) {
    const engine::Collider* collider = contact.get();
    // A trigger whose collider no longer exists counts as no contact.
    if (collider == nullptr) continue;
    if (auto* finger = collider->GetComponent<Kova_Glove_Collider_Finger>()) {
      auto* owner = finger->mFinger.get();
      auto* hand = owner != nullptr ? owner->mHand.get() : nullptr;
      if (hand != nullptr && hand->m_IsLeftHand == own->m_IsLeftHand) return false;
    }
    if (auto* palm = collider->GetComponent<Kova_Glove_Collider_Palm>()) {
      auto* hand = palm->mHand.get();
      if (hand != nullptr && hand->m_IsLeftHand == own->m_IsLeftHand) return false;
    }
  }
  return true;
}

void Kova_Glove_State_Clap::Update(float deltaTime) {
  if (!Ready()) return;
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Interaction_Item* full = FullItem(objectId);
  if (full == nullptr) {
    // Losing contact ends the clap only once cd has run below zero. With cd at 0.1 and frames of
    // 0.02 s, contact lost on the first frame is still tolerated for several more.
    cd -= deltaTime;
    if (IsRealese() && cd < 0.f) {
      SendMessage(Kova_MessageKey::messageReleaseClap, objectId, hand);
      mState->ChangeState(E_Hand_State::ERelease);
      return;
    }
  } else if (Kova_Interaction_Const::TestMoveCode && InState(*full, E_Object_State::EClap)) {
    auto* clap = Kova_Object_State_Manager::Of(full)->GetClapState();
    if (clap != nullptr && clap->IsRealese(deltaTime)) {
      mState->ChangeState(E_Hand_State::ERelease);
      return;
    }
  }

  // Taken before the decision calls, which may change the hand's state, so that the code below
  // still refers to the item this clap held.
  const int32_t id = objectId;
  int32_t p = kNoObjectId;
  if (mDecision->IsPinch(p)) {
    if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
      if (item->mObjectType != EObject_Type::ECommon || !InState(*item, E_Object_State::EClap)) {
        return;
      }
      auto* clap = Kova_Object_State_Manager::Of(item)->GetClapState();
      if (clap != nullptr && clap->IsRealese(deltaTime))
        mState->ChangeState(E_Hand_State::ERelease);
      return;
    }
  } else if (!mDecision->IsPinch2(p)) {
    Kova_Glove_Interaction_Item* item = FullItem(objectId);
    // Something else has moved the full item out of its clap, so the hand must follow or it would
    // keep clapping an item it no longer has.
    if (item != nullptr && item->state != E_Object_State::EClap) {
      mState->ChangeState(E_Hand_State::ERelease);
    }
    return;
  } else if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
    if (item->mObjectType == EObject_Type::ECommon && InState(*item, E_Object_State::EClap)) {
      if (auto* clap = Kova_Object_State_Manager::Of(item)->GetClapState())
        clap->IsRealese(deltaTime);
    }
    return;
  }
  // The hand has just pinched a different item, so the simple one it was clapping has to be told
  // it is free. When id equals p the same item passed from clap to pinch and no release is sent.
  if (SimpleItem(id) != nullptr && id != p) {
    SendMessage(Kova_MessageKey::messageReleaseClap, id, hand);
  }
}

// Covers simple items and items that are gone; full items are judged by their own fly-lift state
// in Update.
bool Kova_Glove_State_Lift::IsRealse() const {
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Interaction_Item_Base* item = SimpleItem(objectId);
  Kova_Glove_Collider_Palm* palm = hand != nullptr ? hand->mPalm.get() : nullptr;
  // An item that is gone, or a hand without a palm, holds nothing up.
  if (item == nullptr || palm == nullptr) return true;
  const float d = glm::distance(palm->transform().position(), item->transform().position());
  // The palm faces along its negative up axis, so the angle is 0 with the palm facing straight up.
  // A tilt of 35 degrees keeps the item, while 45 exceeds kLiftReleaseTilt and drops it.
  const float a = AngleBetween(SceneUp(), -palm->transform().up());
  return d > Kova_Interaction_Const::liftChangeMoveDistance || a > kLiftReleaseTilt;
}

void Kova_Glove_State_Lift::Update(float deltaTime) {
  (void)deltaTime;
  if (!Ready()) return;
  Kova_Glove_Interaction_Hand* hand = Hand();
  const int32_t id = objectId;
  int32_t p = kNoObjectId;
  // The two-finger test runs only if the full pinch fails, so at most one of them starts and p
  // belongs to the last one tried.
  const bool pinched = mDecision->IsPinch(p) || mDecision->IsPinch2(p);
  if (pinched) {
    if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
      if (item->mObjectType != EObject_Type::ECommon) return;
      if (InState(*item, E_Object_State::EFlyLift)) {
        if (auto* lift = Kova_Object_State_Manager::Of(item)->GetFlyLiftState()) lift->IsRealse();
      }
      return;
    }
    // Pinching another item releases the lifted simple one; pinching the lifted item itself sends
    // no release, since the hand still holds it.
    if (SimpleItem(id) != nullptr && id != p) {
      SendMessage(Kova_MessageKey::messageReleaseLiftObject, hand, id);
    }
    return;
  }
  if (Kova_Glove_Interaction_Item* item = FullItem(objectId)) {
    // The item left its fly-lift on its own account, so the hand is released to match.
    if (item->state != E_Object_State::EFlyLift) {
      mState->ChangeState(E_Hand_State::ERelease);
    } else if (InState(*item, E_Object_State::EFlyLift)) {
      auto* lift = Kova_Object_State_Manager::Of(item)->GetFlyLiftState();
      if (lift != nullptr && lift->IsRealse()) mState->ChangeState(E_Hand_State::ERelease);
    }
    return;
  }
  // Reached for simple items and for ids that no longer resolve; IsRealse returns true for the
  // latter, so a destroyed item cannot leave the hand stuck in its lift.
  if (IsRealse()) {
    SendMessage(Kova_MessageKey::messageReleaseLiftObject, hand, objectId);
    mState->ChangeState(E_Hand_State::ERelease);
  }
}

}  // namespace Kova_Interaction_Core

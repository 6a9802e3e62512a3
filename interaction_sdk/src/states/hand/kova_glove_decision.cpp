/*
 * Decides whether a hand starts a pinch, a two-finger pinch, a clap or a lift, and starts it. Each
 * test checks the hand's permission, asks mJudgeMent which item the fingers and palm agree on, and
 * looks that id up as a full or a simple item. It then stores the id in the target hand state,
 * sends the object message and calls ChangeState. A true result therefore means the change has
 * already been requested, and callers should stop testing for that frame. With steady grasp on,
 * the two-finger pinch also depends on a settle timer and on the last item let go, which the pinch
 * states report through LetGo.
 */
#include "interaction_sdk/states/hand/kova_glove_decision.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/world.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_glove_property.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_judgement.h"
#include "interaction_sdk/states/object/kova_object_state_clap.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "message_send.h"
#include "states/hand/hand_state_support.h"

namespace Kova_Interaction_Core {

namespace {
using S = E_Object_State;

// The item's movement mode, or ENone without a move state.
KovaObjectMoveType MoveTypeOf(const Kova_Glove_Interaction_Item& item) {
  Kova_Object_Move* move = Kova_Object_State_Manager::Of(&item)
                               ? Kova_Object_State_Manager::Of(&item)->GetMoveState()
                               : nullptr;
  return move != nullptr ? move->mMoveType : KovaObjectMoveType::ENone;
}

bool HasMoveState(const Kova_Glove_Interaction_Item& item) {
  // Both pinch tests require this of a full item, whatever state it is in; a simple item is never
  // asked.
  auto* machine = Kova_Object_State_Manager::Of(&item);
  return machine != nullptr && machine->GetMoveState() != nullptr;
}

// States a pinch may take an object from; a two-finger pinch also catches a free flight.
bool Pinchable(const Kova_Glove_Interaction_Item& item, bool twoFinger) {
  // The movement mode matters only in EMove. For example, an item in EMove with EFree is refused
  // to IsPinch and accepted by IsPinch2, while EPlaneMove suits both.
  const S s = item.state;
  if (s == S::EStatic || s == S::EPinch || s == S::EClap || s == S::EFlyLift) return true;
  if (s != S::EMove) return false;
  const KovaObjectMoveType m = MoveTypeOf(item);
  return m == KovaObjectMoveType::EPlaneMove || (twoFinger && m == KovaObjectMoveType::EFree);
}

// Passes the address of the caller's list, not a copy. The lists given here are locals of the
// pinch tests, so a receiver must not keep the pointer after SendMessage returns.
MessageParam ListParam(Kova_Id_Result& list) {
  return list ? MessageParam(&*list) : MessageParam();
}
}  // namespace

// A hand without a property component permits everything; only a component whose flag returns
// false forbids an action.
bool Kova_Glove_Decision::Allowed(bool (Kova_Glove_Property::*flag)() const) const {
  const Kova_Glove_Property* property =
      mHand != nullptr ? mHand->GetComponent<Kova_Glove_Property>() : nullptr;
  return property == nullptr || (property->*flag)();
}

// Reads mHand unchecked, so callers must have tested it for null first.
bool Kova_Glove_Decision::GestureBlocksPinch() const {
  const auto gesture = mHand->GetRecognitionState();
  return gesture == Kova_Glove_Gesture_Recognition_State::EFist ||
         gesture == Kova_Glove_Gesture_Recognition_State::EIndexPoint;
}

// Steady grasp's delay before a two-finger pinch: the same item must keep passing for
// kPinch2SettleSeconds. Called last in IsPinch2, so the timer advances only on frames where the
// rest of that test passed. Needs a non-null mHand.
bool Kova_Glove_Decision::Pinch2Settled(
    int32_t id, const std::array<Kova_Glove_Interaction_Finger*, 2>& fingers) {
  // Tips already farther apart than the two-finger pinch holds would let go on the next frame.
  if (fingers.size() < 2 || fingers[0] == nullptr || fingers[1] == nullptr ||
      glm::distance(fingers[0]->GetTailPosition(), fingers[1]->GetTailPosition()) >
          kPinch2ReleaseDistance) {
    return false;
  }
  // The item just let go is not taken again until the tips are at least kRegraspCloser nearer than
  // they were at release; otherwise an opening hand would grab it straight back. Returning here
  // leaves the timer untouched, so blocked frames do not refresh it. If the recorded gap was
  // infinite, the first attempt clears the block.
  if (id == letGo_) {
    const float tips = glm::distance(fingers[0]->GetTailPosition(), fingers[1]->GetTailPosition());
    if (tips > letGoTips_ - kRegraspCloser) return false;
    letGo_ = kNoObjectId;
  }
  const double now = mHand->world().time().sinceStart();
  // A new item, or the test not holding for as long as the wait, starts the wait again; a
  // contact flickering for a frame or two does not.
  if (id != pinch2Candidate_ || now - pinch2LastHeld_ > kPinch2SettleSeconds) {
    pinch2Candidate_ = id;
    pinch2Since_ = now;
  }
  // Refreshed on each passing frame, so the gap tested above measures the time since the test last
  // held, not since the wait began.
  pinch2LastHeld_ = now;
  // On the first frame of a new item the elapsed time is 0, so the earliest success is on a later
  // frame, once the full wait has passed.
  if (now - pinch2Since_ < kPinch2SettleSeconds) return false;
  // Forgetting the candidate makes the next two-finger pinch of the same item wait afresh.
  pinch2Candidate_ = kNoObjectId;
  return true;
}

// Holds one item only: a later call replaces the earlier record. The pinch states pass the thumb's
// gap to the nearer of index and middle, which is infinite when those fingers are missing.
void Kova_Glove_Decision::LetGo(int32_t id, float tips) {
  letGo_ = id;
  letGoTips_ = tips;
}

// pinchId is set only on success here, unlike in IsPinch2. Full items must be of type ECommon,
// have a move state and be Pinchable; simple items skip those checks.
bool Kova_Glove_Decision::IsPinch(int32_t& pinchId) {
  pinchId = kNoObjectId;
  if (mHand == nullptr || mJudgeMent == nullptr || mState == nullptr) return false;
  if (!Allowed(&Kova_Glove_Property::IsPinch)) return false;
  Kova_Id_Result candidates;
  int32_t id = kNoObjectId;
  if (!mJudgeMent->IsPinchOne(candidates, id)) return false;
  if (GestureBlocksPinch()) return false;
  Kova_Glove_State_Pinch* pinch = mState->GetPinch();
  if (pinch == nullptr) return false;
  if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
    if (item->mObjectType != EObject_Type::ECommon || !HasMoveState(*item) ||
        !Pinchable(*item, false)) {
      return false;
    }
    pinchId = id;
    SendMessage(Kova_MessageKey::messagePinchObject, ListParam(candidates), mHand, id);
    // Kova_Glove_State_Pinch::Update returns at once while isPinchCollider is false, so without
    // this flag the hold would never be tested for release. Flag and id are set before ChangeState
    // so the state starts with its item known.
    pinch->isPinchCollider = true;
    pinch->objectId = id;
    if (auto* gesture =
            dynamic_cast<Kova_Glove_Gesture_Recognition*>(mHand->mGestureRecognition.get())) {
      gesture->CleanRecord();
    }
    mState->ChangeState(E_Hand_State::EPinch);
    KovaInteractionManager::DispenseMessageObjectEvent(id, item->mObjectType, mHand->HandType(),
                                                       EEventObjectType::EPinch);
    KovaInteractionManager::DispenseMessageHandEvent(id, mHand->HandType(), EEventHandType::EPinch);
    return true;
  }
  if (SimpleItem(id) != nullptr) {
    pinchId = id;
    pinch->isPinchCollider = true;
    pinch->objectId = id;
    SendMessage(Kova_MessageKey::messagePinchObject, ListParam(candidates), mHand, id);
    mState->ChangeState(E_Hand_State::EPinch);
    return true;
  }
  return false;
}

// pinchId is set as soon as an item is found, so it may name an item even when the result is
// false; only the return value says whether a pinch began.
bool Kova_Glove_Decision::IsPinch2(int32_t& pinchId) {
  pinchId = kNoObjectId;
  if (mHand == nullptr || mJudgeMent == nullptr || mState == nullptr) return false;
  if (!Allowed(&Kova_Glove_Property::IsPinch)) return false;
  Kova_Id_Result candidates;
  Kova_Object_JudgeMent::FingerList fingers;
  int32_t id = kNoObjectId;
  const bool judged = mJudgeMent->IsPinch2(candidates, fingers, id);
  if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
    pinchId = id;
    if (item->mObjectType != EObject_Type::ECommon || !HasMoveState(*item) ||
        GestureBlocksPinch() || !judged || !Pinchable(*item, true)) {
      return false;
    }
    // fingers is dereferenced below, so both branches must prove it is filled before leaving.
    if (!candidates || candidates->empty() || !fingers) return false;
  } else if (SimpleItem(id) != nullptr) {
    pinchId = id;
    if (GestureBlocksPinch() || !fingers) return false;
  } else {
    return false;
  }
  if (SteadyGrasp() && !Pinch2Settled(id, *fingers)) return false;
  for (Kova_Glove_Interaction_Finger* finger : *fingers) {
    if (finger != nullptr) finger->NotifyEnterPinch2State();
  }
  SendMessage(Kova_MessageKey::messagePinchObject2, ListParam(candidates), mHand, id);
  if (Kova_Glove_State_Pinch2* pinch2 = mState->GetPinch2()) pinch2->objectId = id;
  mState->ChangeState(E_Hand_State::EPinch2);
  KovaInteractionManager::DispenseMessageHandEvent(id, mHand->HandType(), EEventHandType::EPinch);
  return true;
}

bool Kova_Glove_Decision::IsClap() {
  if (mHand == nullptr || mJudgeMent == nullptr || mState == nullptr) return false;
  if (!Allowed(&Kova_Glove_Property::IsClap)) return false;
  int32_t id = kNoObjectId;
  // These stay ENone when the palm, rather than a pair of fingers, found the item.
  auto f1 = Kova_Glove_Interaction_Finger_Type::ENone;
  auto f2 = Kova_Glove_Interaction_Finger_Type::ENone;
  if (!mJudgeMent->IsClap(id, f1, f2)) return false;
  Kova_Glove_State_Clap* clap = mState->GetClap();
  if (clap == nullptr) return false;
  if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
    // An item in any other state, such as one already pinched or moving, cannot be clapped.
    if (item->state != S::EPoke && item->state != S::EStatic) return false;
    if (auto* objectClap = Kova_Object_State_Manager::Of(item)
                               ? Kova_Object_State_Manager::Of(item)->GetClapState()
                               : nullptr) {
      objectClap->fingerTypeOne = f1;
      objectClap->fingerTypeTwo = f2;
      // The cast relies on Kova_Object_Clap_Type and the hand's type enum using matching values;
      // reordering either would record the wrong hand.
      objectClap->handType =
          static_cast<Kova_Object_State_Clap::Kova_Object_Clap_Type>(mHand->HandType());
      objectClap->hand = mHand;
    }
    clap->objectId = id;
    SendMessage(Kova_MessageKey::messageObjectchangeClap, id, mHand);
    mState->ChangeState(E_Hand_State::EClap);
    KovaInteractionManager::DispenseMessageHandEvent(id, mHand->HandType(), EEventHandType::EClap);
    return true;
  }
  if (SimpleItem(id) != nullptr) {
    clap->objectId = id;
    SendMessage(Kova_MessageKey::messageObjectchangeClap, id, mHand);
    mState->ChangeState(E_Hand_State::EClap);
    return true;
  }
  return false;
}

bool Kova_Glove_Decision::IsLift() {
  if (mHand == nullptr || mJudgeMent == nullptr || mState == nullptr) return false;
  if (!Allowed(&Kova_Glove_Property::IsLift)) return false;
  int32_t id = kNoObjectId;
  const bool judged = mJudgeMent->IsLift(id);
  Kova_Glove_State_Lift* lift = mState->GetLift();
  if (lift == nullptr) return false;
  if (SimpleItem(id) != nullptr) {
    if (!judged) return false;
    lift->objectId = id;
    SendMessage(Kova_MessageKey::messageLiftObject, mHand, id);
    mState->ChangeState(E_Hand_State::ELift);
    return true;
  }
  if (!judged) return false;
  Kova_Glove_Interaction_Item* item = FullItem(id);
  // The judgement has already narrowed EMove to EThrowMove and EFree, so only the state is checked
  // again here.
  if (item == nullptr || item->mObjectType != EObject_Type::ECommon ||
      (item->state != S::EStatic && item->state != S::EMove)) {
    return false;
  }
  lift->objectId = id;
  SendMessage(Kova_MessageKey::messageLiftObject, mHand, id);
  mState->ChangeState(E_Hand_State::ELift);
  KovaInteractionManager::DispenseMessageHandEvent(id, mHand->HandType(), EEventHandType::ELift);
  return true;
}

}  // namespace Kova_Interaction_Core

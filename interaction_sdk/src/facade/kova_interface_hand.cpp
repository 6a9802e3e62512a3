/*
 * Gives an application a simplified view of one hand: its state, the object it holds and its
 * recognised gesture, plus a vibration on a clap. Queries go through the visible hand to the
 * interaction hand and fall back to neutral values when either is missing. Clap events arrive over
 * the message bus, to which the component subscribes while enabled.
 */
#include "interaction_sdk/facade/kova_interface_hand.h"

#include "glove_sdk/session/kova_manager.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/message/kova_interaction_manager.h"

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::E_Hand_State;
using Kova_Interaction_Core::Kova_Glove_Interaction_Hand;
using Kova_Interaction_Core::Kova_Glove_Interaction_Message;
using Kova_Interaction_Core::Kova_Hand_Visible_Hand;
using Kova_Interaction_Core::KovaInteractionManager;
using Keys = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;

// A hand already assigned takes precedence. Otherwise the component on the same object is looked
// up and kept, and an unsuccessful search is repeated on the next call.
Kova_Hand_Visible_Hand* Kova_Interface_Hand::Hand() {
  if (!mHand) {
    if (auto* own = GetComponent<Kova_Hand_Visible_Hand>()) mHand = own;
  }
  return mHand.get();
}

Kova_Glove_Interaction_Hand* Kova_Interface_Hand::InteractionHand() {
  Kova_Hand_Visible_Hand* visible = Hand();
  return visible != nullptr ? visible->GetHand() : nullptr;
}

// Both pinch states are reported as one, and states other than pinch and lift count as released.
E_Interface_Hand_State Kova_Interface_Hand::HandState() {
  Kova_Glove_Interaction_Hand* hand = InteractionHand();
  if (hand == nullptr || !hand->mState) return E_Interface_Hand_State::ERelease;
  switch (hand->mState->GetState()) {
    case E_Hand_State::EPinch:
    case E_Hand_State::EPinch2:
      return E_Interface_Hand_State::EPinch;
    case E_Hand_State::ELift:
      return E_Interface_Hand_State::ELift;
    default:
      return E_Interface_Hand_State::ERelease;
  }
}

// The id is set to kNoObjectId first, so the caller never reads a stale value. The two pinch
// states take their id from different sources, although the returned state does not tell them
// apart.
E_Interface_Hand_State Kova_Interface_Hand::GetHandState(int32_t& interactionObjectId) {
  interactionObjectId = Kova_Interaction_Core::kNoObjectId;
  if (Kova_Glove_Interaction_Hand* hand = InteractionHand(); hand != nullptr && hand->mState) {
    switch (hand->mState->GetState()) {
      case E_Hand_State::ELift:
        interactionObjectId = hand->LiftObjectId();
        break;
      case E_Hand_State::EPinch2:
        interactionObjectId = hand->Pinch2ObjectId();
        break;
      case E_Hand_State::EPinch:
        interactionObjectId = hand->PinchObjectId();
        break;
      default:
        break;
    }
  }
  return HandState();
}

Kova_Glove_Gesture_Recognition_State Kova_Interface_Hand::GetRecognitionState() {
  Kova_Glove_Interaction_Hand* hand = InteractionHand();
  return hand != nullptr ? hand->GetRecognitionState()
                         : Kova_Glove_Gesture_Recognition_State::ENone;
}

// Without a bus isRegister stays false, which makes OnUpdate try again on the next frame.
void Kova_Interface_Hand::Subscribe() {
  Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage();
  if (bus == nullptr) return;
  bus->RegisterMessage(this, &Kova_Interface_Hand::MessageFun, Keys::messageHandEvent);
  isRegister = true;
}

void Kova_Interface_Hand::OnEnable() {
  Subscribe();
}

void Kova_Interface_Hand::OnDisable() {
  if (Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage()) {
    bus->UnRegisterMessage(this, &Kova_Interface_Hand::MessageFun, Keys::messageHandEvent);
  }
  // Cleared even when the bus is already gone, so the flag does not claim a subscription that no
  // longer exists.
  isRegister = false;
}

void Kova_Interface_Hand::OnUpdate() {
  if (!isRegister) Subscribe();
}

void Kova_Interface_Hand::MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                                     const AppMessageParam&) {
  if (messageKey != Keys::messageHandEvent) return;
  // The parameter is a variant holding a pointer, so both a different type and a null pointer have
  // to be ruled out before it is read.
  auto* data = std::get_if<const Kova_Glove_Interaction_Hand_Event_Data*>(&param1);
  if (data == nullptr || *data == nullptr || (*data)->mEventType != EEventHandType::EClap) return;
  Kova_Glove_Interaction_Hand* hand = InteractionHand();
  if (hand == nullptr) return;
  // Each instance hears the claps of both hands, so the event's side must match this hand;
  // otherwise a clap of one hand would also set off the other's vibration.
  if ((*data)->mHandType == EHandType::EHandLeft && hand->m_IsLeftHand) {
    KOVA::KOVA_Manager::EnableLeftVibration(kClapVibrationMs);
  } else if ((*data)->mHandType == EHandType::EHandRight && !hand->m_IsLeftHand) {
    KOVA::KOVA_Manager::EnableRightVibration(kClapVibrationMs);
  }
}

}  // namespace Kova_Interaction_Interface

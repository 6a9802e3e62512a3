/*
 * Runs one hand's state machine. It owns the judgement, the decision and one object for each hand
 * state, and passes Update and FixedUpdate to the current one. Static initialisation registers the
 * factories that build a hand's gesture and state parts. During Update the active state asks the
 * decision or checks its own hold, and either may call ChangeState, which ends the old state,
 * publishes the new value to the hand and starts the next state.
 */
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"

#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"

namespace Kova_Interaction_Core {

// Runs during static initialisation through kInstalled. Calling it again only assigns equivalent
// factories to the same two slots.
void InstallHandParts() {
  Kova_Glove_Interaction_Hand::partFactories.gesture =
      [](Kova_Glove_Interaction_Hand& hand) -> std::unique_ptr<Kova_Hand_Gesture_Part> {
    return std::make_unique<Kova_Glove_Gesture_Recognition>(&hand);
  };
  Kova_Glove_Interaction_Hand::partFactories.state =
      [](Kova_Glove_Interaction_Hand& hand) -> std::unique_ptr<Kova_Hand_State_Part> {
    return Kova_Glove_Interaction_State::CreateState(&hand);
  };
}

namespace {
// Every program that links the state machine gets hands that think.
const bool kInstalled = (InstallHandParts(), true);
}  // namespace

std::unique_ptr<Kova_Glove_Interaction_State> Kova_Glove_Interaction_State::CreateState(
    Kova_Glove_Interaction_Hand* hand) {
  (void)kInstalled;
  // Construction alone leaves the machine without states; init must follow, because it hands the
  // machine's own address to the decision and to each state.
  auto machine = std::make_unique<Kova_Glove_Interaction_State>();
  machine->init(hand);
  return machine;
}

// Gives null for a null hand, for a hand without a state part and for a part of another type.
Kova_Glove_Interaction_State* Kova_Glove_Interaction_State::Of(
    const Kova_Glove_Interaction_Hand* hand) {
  return hand != nullptr ? dynamic_cast<Kova_Glove_Interaction_State*>(hand->mState.get())
                         : nullptr;
}

void Kova_Glove_Interaction_State::init(Kova_Glove_Interaction_Hand* hand) {
  mJudgeMent = std::make_unique<Kova_Object_JudgeMent>();
  // The judgement must exist first, since the decision keeps working through the raw pointer
  // passed here; the machine owns both.
  mDecision = std::make_unique<Kova_Glove_Decision>(mJudgeMent.get(), hand, this);
  auto pinch = std::make_unique<Kova_Glove_State_Pinch>();
  auto release = std::make_unique<Kova_Glove_State_Release>();
  auto pinch2 = std::make_unique<Kova_Glove_State_Pinch2>();
  auto clap = std::make_unique<Kova_Glove_State_Clap>();
  auto lift = std::make_unique<Kova_Glove_State_Lift>();
  for (Kova_Glove_State_Base* state : {static_cast<Kova_Glove_State_Base*>(pinch.get()),
                                       static_cast<Kova_Glove_State_Base*>(release.get()),
                                       static_cast<Kova_Glove_State_Base*>(pinch2.get()),
                                       static_cast<Kova_Glove_State_Base*>(clap.get()),
                                       static_cast<Kova_Glove_State_Base*>(lift.get())}) {
    // Done while the local pointers still own the states; after the moves into the map they are
    // null.
    state->Init(hand, this, mDecision.get());
  }
  // Must be read before release is moved into the map. The first state is set directly, without a
  // call to its Start.
  mCurrentState = release.get();
  mDicState[E_Hand_State::EClap] = std::move(clap);
  mDicState[E_Hand_State::ELift] = std::move(lift);
  mDicState[E_Hand_State::EPinch] = std::move(pinch);
  mDicState[E_Hand_State::ERelease] = std::move(release);
  mDicState[E_Hand_State::EPinch2] = std::move(pinch2);
  mJudgeMent->mHand = hand;
  mJudgeMent->mStateManager = this;
}

// Keeps the copy on the hand equal to mState. It runs neither End nor Start, so a real transition
// has to go through ChangeState.
void Kova_Glove_Interaction_State::SetState(E_Hand_State state) {
  mState = state;
  if (mJudgeMent) {
    if (auto* hand = mJudgeMent->mHand.get()) hand->mCurrentState = state;
  }
}

void Kova_Glove_Interaction_State::Update(float deltaTime) {
  // The state may switch mCurrentState during this call; its object stays alive because the map
  // owns it.
  if (mCurrentState != nullptr) mCurrentState->Update(deltaTime);
}

void Kova_Glove_Interaction_State::FixedUpdate(float deltaTime) {
  if (mCurrentState != nullptr) mCurrentState->FixedUpdate(deltaTime);
}

// Answers for the state passed in, whether or not it is current. ERelease falls to the default and
// gives kNoObjectId.
int32_t Kova_Glove_Interaction_State::HeldObjectId(E_Hand_State state) const {
  switch (state) {
    case E_Hand_State::EPinch:
      return GetPinch() != nullptr ? GetPinch()->objectId : kNoObjectId;
    case E_Hand_State::EPinch2:
      return GetPinch2() != nullptr ? GetPinch2()->objectId : kNoObjectId;
    case E_Hand_State::ELift:
      return GetLift() != nullptr ? GetLift()->objectId : kNoObjectId;
    case E_Hand_State::EClap:
      return GetClap() != nullptr ? GetClap()->objectId : kNoObjectId;
    default:
      return kNoObjectId;
  }
}

// End still sees the old mState, while Start sees the new one, though mCurrentState moves only
// after Start returns. Passing the current state ends and restarts it.
void Kova_Glove_Interaction_State::ChangeState(E_Hand_State state) {
  if (mCurrentState != nullptr) mCurrentState->End();
  SetState(state);
  if (Kova_Glove_State_Base* next = GetBaseState(state)) {
    next->Start();
    mCurrentState = next;
  }
}

Kova_Glove_State_Base* Kova_Glove_Interaction_State::GetBaseState(E_Hand_State stateEnum) const {
  auto it = mDicState.find(stateEnum);
  return it == mDicState.end() ? nullptr : it->second.get();
}

// Like its three siblings, gives null until init has filled the map.
Kova_Glove_State_Pinch* Kova_Glove_Interaction_State::GetPinch() const {
  return dynamic_cast<Kova_Glove_State_Pinch*>(GetBaseState(E_Hand_State::EPinch));
}
Kova_Glove_State_Pinch2* Kova_Glove_Interaction_State::GetPinch2() const {
  return dynamic_cast<Kova_Glove_State_Pinch2*>(GetBaseState(E_Hand_State::EPinch2));
}
Kova_Glove_State_Lift* Kova_Glove_Interaction_State::GetLift() const {
  return dynamic_cast<Kova_Glove_State_Lift*>(GetBaseState(E_Hand_State::ELift));
}
Kova_Glove_State_Clap* Kova_Glove_Interaction_State::GetClap() const {
  return dynamic_cast<Kova_Glove_State_Clap*>(GetBaseState(E_Hand_State::EClap));
}

// The finger reaches the pinch state even when that state is not current, so contacts can be
// gathered before the pinch begins.
void Kova_Glove_Interaction_State::AddPinchCollider(Kova_Glove_Interaction_Finger& finger) {
  if (auto* pinch = GetPinch()) pinch->AddFingerCollider(&finger);
}

void Kova_Glove_Interaction_State::AddPinch2Collider(Kova_Glove_Interaction_Finger& finger) {
  if (auto* pinch2 = GetPinch2()) pinch2->AddFingerCollider(&finger);
}

}  // namespace Kova_Interaction_Core

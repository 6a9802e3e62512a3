/*
 * Gives an item one object for each of its six states and passes the frame updates to the current
 * one. The factory hook, installed at program start, builds the manager, which begins in the
 * static state. ChangeState ends the old state and starts the next, while StopThrowMove only sends
 * a message asking for the change. Hands and flags are written straight into the state that will
 * use them, whether or not it is current, so a lift hand has to be in place before the lift
 * starts.
 */
#include "interaction_sdk/states/object/kova_object_state_manager.h"

#include "interaction_sdk/colliders/item/kova_fingertip_contact.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/states/object/kova_object_state_clap.h"
#include "interaction_sdk/states/object/kova_object_state_fly_lift.h"
#include "interaction_sdk/states/object/kova_object_state_move.h"
#include "interaction_sdk/states/object/kova_object_state_pinch.h"
#include "interaction_sdk/states/object/kova_object_state_poke.h"
#include "interaction_sdk/states/object/kova_object_state_static.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

void InstallItemStates() {
  Kova_Glove_Interaction_Item::stateFactory =
      [](Kova_Glove_Interaction_Item& item) -> std::unique_ptr<Kova_Object_State_Part> {
    return Kova_Object_State_Manager::CreateState(&item);
  };
  Kova_Glove_Interaction_Item::visibleFingerHand = &FingertipContactHand;
}

namespace {
// Every program that links the state machine gets items that have one.
const bool kInstalled = (InstallItemStates(), true);
}  // namespace

// Caches the result of the dynamic_cast on the item, keyed by the part's address, so repeated
// lookups skip the cast. A part that is not a Kova_Object_State_Manager leaves machine_ null and
// is cast again on the next call.
Kova_Object_State_Manager* Kova_Object_State_Manager::Of(const Kova_Glove_Interaction_Item* item) {
  if (item == nullptr) return nullptr;
  const Kova_Object_State_Part* part = item->mstatemanager.get();
  if (part != item->machineKey_ || (part != nullptr && item->machine_ == nullptr)) {
    item->machineKey_ = part;
    item->machine_ = dynamic_cast<Kova_Object_State_Manager*>(item->mstatemanager.get());
  }
  return part != nullptr ? item->machine_ : nullptr;
}

// Clears the item's cache so that a later part allocated at the same address cannot match a stale
// key. The test against `this` keeps a manager that dies late from wiping the entry of its
// replacement.
Kova_Object_State_Manager::~Kova_Object_State_Manager() {
  if (Kova_Glove_Interaction_Item* item = mItem.get(); item != nullptr && item->machine_ == this) {
    item->machineKey_ = nullptr;
    item->machine_ = nullptr;
  }
}

std::unique_ptr<Kova_Object_State_Manager> Kova_Object_State_Manager::CreateState(
    Kova_Glove_Interaction_Item* objectItem) {
  (void)kInstalled;
  auto manager = std::make_unique<Kova_Object_State_Manager>();
  manager->init(objectItem);
  return manager;
}

void Kova_Object_State_Manager::init(Kova_Glove_Interaction_Item* objectItem) {
  mItem = objectItem;
  mDicState.clear();
  mDicState[E_Object_State::EFlyLift] = std::make_unique<Kova_Object_State_Fly_Lift>();
  mDicState[E_Object_State::EPinch] = std::make_unique<Kova_Object_State_Pinch>();
  mDicState[E_Object_State::EStatic] = std::make_unique<Kova_Object_State_Static>();
  mDicState[E_Object_State::EMove] = std::make_unique<Kova_Object_State_Move>();
  mDicState[E_Object_State::EClap] = std::make_unique<Kova_Object_State_Clap>();
  mDicState[E_Object_State::EPoke] = std::make_unique<Kova_Object_State_Poke>();
  // Every state keeps a plain pointer to this manager, so the manager has to stay at one address
  // for as long as they live.
  for (auto& [value, state] : mDicState) state->Init(objectItem, this);
  // Points into mDicState, so it has to be looked up again whenever the map is rebuilt.
  moveState_ = dynamic_cast<Kova_Object_State_Move*>(mDicState[E_Object_State::EMove].get());
  // The static state is made current directly, without its Start being called. A later unforced
  // ChangeState to EStatic returns early, because mState already matches.
  mCurrentState = mDicState[E_Object_State::EStatic].get();
  mState = E_Object_State::EStatic;
}

// The new value is stored in the manager and the item before End and Start run, so both already
// see it, but mCurrentState moves on only after Start returns. A forced change to the same state
// runs End and then Start on one object, so whatever End clears, such as the lift's hand, is gone
// when Start reads it.
void Kova_Object_State_Manager::ChangeState(E_Object_State state, bool iForce) {
  if (state == mState && !iForce) return;
  mState = state;
  if (auto* item = mItem.get()) {
    item->state = state;
    item->WakeParts();
  }
  if (mCurrentState != nullptr) mCurrentState->End();
  if (auto* next = GetState(state)) {
    next->Start();
    mCurrentState = next;
  }
}

Kova_Object_State_Base* Kova_Object_State_Manager::GetState(E_Object_State state) const {
  // Uses find because operator[] would insert an empty entry for an unknown state, and could not
  // be called from a const method.
  auto it = mDicState.find(state);
  return it == mDicState.end() ? nullptr : it->second.get();
}

Kova_Object_State_Static* Kova_Object_State_Manager::GetStaticState() const {
  return dynamic_cast<Kova_Object_State_Static*>(GetState(E_Object_State::EStatic));
}
Kova_Object_State_Pinch* Kova_Object_State_Manager::GetPinchState() const {
  return dynamic_cast<Kova_Object_State_Pinch*>(GetState(E_Object_State::EPinch));
}
Kova_Object_State_Clap* Kova_Object_State_Manager::GetClapState() const {
  return dynamic_cast<Kova_Object_State_Clap*>(GetState(E_Object_State::EClap));
}
Kova_Object_State_Fly_Lift* Kova_Object_State_Manager::GetFlyLiftState() const {
  return dynamic_cast<Kova_Object_State_Fly_Lift*>(GetState(E_Object_State::EFlyLift));
}

// Returns the mover held inside the move state, not the state itself, and does so even while
// another state is current.
Kova_Object_Move* Kova_Object_State_Manager::GetMoveState() const {
  return moveState_ != nullptr ? moveState_->Move() : nullptr;
}

void Kova_Object_State_Manager::StopThrowMove(bool isTouchObject) {
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  const int32_t id = item->idObject;
  if (mState == E_Object_State::EMove) {
    Kova_Object_Move* move = GetMoveState();
    // Other kinds of move are left running; only a throw or free flight is stopped by this call.
    if (move != nullptr && (move->mMoveType == KovaObjectMoveType::EThrowMove ||
                            move->mMoveType == KovaObjectMoveType::EFree)) {
      SendMessage(Kova_MessageKey::messageObjectchangestaticTwo, id, EHandType::EHandLeft,
                  isTouchObject);
    }
  }
  // Steady grasp: a lift is ended by a touch only once the palm has carried the item clear, and
  // then only with the item set down on the support (a tilted end brushing its edge is not).
  const auto* lift = GetFlyLiftState();
  const bool setDown =
      lift != nullptr && lift->ClearOfSupport() && HeightOverSupport(*item) < kLiftSetDownHeight;
  // setDown is worked out in every state, so the mState test is what limits this send to a lift.
  // Without steady grasp, any call during a lift ends it.
  if (mState == E_Object_State::EFlyLift && (!SteadyGrasp() || setDown)) {
    SendMessage(Kova_MessageKey::messageObjectchangestaticTwo, id, EHandType::EHandLeft, false);
  }
}

void Kova_Object_State_Manager::CalculateThrowMove(Kova_Position_Queue& records,
                                                   Kova_Glove_Collider_Palm* handPalm,
                                                   Kova_Glove_Interaction_Hand* hand) {
  Kova_Object_Move* move = GetMoveState();
  if (move == nullptr) return;
  move->CalculateThrowMove(records, handPalm != nullptr ? &handPalm->transform() : nullptr, hand);
}

KovaObjectMoveType Kova_Object_State_Manager::GetMoveType() const {
  Kova_Object_Move* move = GetMoveState();
  return move != nullptr ? move->mMoveType : KovaObjectMoveType::ENone;
}

void Kova_Object_State_Manager::SetPinchHand(Kova_Glove_Interaction_Hand* hand) {
  if (auto* pinch = GetPinchState()) pinch->SetPinchHand(HandTypeOf(hand), hand);
}

void Kova_Object_State_Manager::SetLiftHand(Kova_Glove_Interaction_Hand* hand) {
  // Start finds the palm through this hand. If it is null, the item still turns kinematic but is
  // neither parented nor seated.
  if (auto* lift = GetFlyLiftState()) lift->hand = hand;
}

void Kova_Object_State_Manager::ResetPreTransform() {
  if (auto* rest = GetStaticState()) rest->ResetPreTransform();
}

void Kova_Object_State_Manager::SetStaticTouchObject(bool isTouchObject) {
  // The flag is stored in the static state even while another state is current.
  if (auto* rest = GetStaticState()) rest->isTouchObject = isTouchObject;
}

void Kova_Object_State_Manager::StartFreeMove(engine::Transform* preted) {
  if (Kova_Object_Move* move = GetMoveState()) move->SetFreeMove(preted);
}

void Kova_Object_State_Manager::SetPlaneMove(const engine::Collision* collision) {
  if (auto* move = dynamic_cast<Kova_Object_State_Move*>(GetState(E_Object_State::EMove))) {
    move->SetPlaneMove(collision);
  }
}

void Kova_Object_State_Manager::Update(float deltaTime) {
  // The state may call ChangeState from inside its own Update; the state that takes over is first
  // updated on the next call.
  if (mCurrentState != nullptr) mCurrentState->Update(deltaTime);
}

void Kova_Object_State_Manager::FixedUpdate(float deltaTime) {
  if (mCurrentState != nullptr) mCurrentState->FixedUpdate(deltaTime);
}

bool Kova_Object_State_Manager::Idle() const {
  if (mState != E_Object_State::EStatic) return false;
  // While ChangeState is ending another state on the way to EStatic, mState already says EStatic
  // but mCurrentState is still the old one. The cast then gives null and the item is not reported
  // idle.
  const auto* rest = dynamic_cast<const Kova_Object_State_Static*>(mCurrentState);
  return rest != nullptr && rest->Idle();
}

}  // namespace Kova_Interaction_Core

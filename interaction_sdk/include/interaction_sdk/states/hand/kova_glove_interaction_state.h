#pragma once

#include <map>
#include <memory>
#include <typeinfo>

#include "interaction_sdk/hand/kova_hand_parts.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/states/hand/kova_glove_decision.h"
#include "interaction_sdk/states/hand/kova_glove_states.h"
#include "interaction_sdk/states/object/kova_object_judgement.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;
class Kova_Glove_Interaction_Hand;

// Installs the gesture recognition and this state machine as the parts every interaction hand
// creates when it wakes (linking this module does it too).
void InstallHandParts();

// The state machine of one interaction hand: released, pinch, two-finger pinch, clap, lift.
// Created when the hand wakes; engine thread only.
class Kova_Glove_Interaction_State final : public Kova_Hand_State_Part {
 public:
  static std::unique_ptr<Kova_Glove_Interaction_State> CreateState(
      Kova_Glove_Interaction_Hand* hand);

  std::unique_ptr<Kova_Object_JudgeMent> mJudgeMent;
  std::map<E_Hand_State, std::unique_ptr<Kova_Glove_State_Base>> mDicState;
  Kova_Glove_State_Base* mCurrentState = nullptr;
  std::unique_ptr<Kova_Glove_Decision> mDecision;
  E_Hand_State mState = E_Hand_State::ERelease;

  E_Hand_State State() const { return mState; }
  // Also mirrored into the hand's mCurrentState.
  void SetState(E_Hand_State state);

  void init(Kova_Glove_Interaction_Hand* hand);
  void Update(float deltaTime) override;
  void FixedUpdate(float deltaTime) override;
  E_Hand_State GetState() const override { return mState; }
  int32_t HeldObjectId(E_Hand_State state) const override;
  // Ends the current state and starts the new one (also when they are the same).
  void ChangeState(E_Hand_State state) override;
  Kova_Glove_State_Base* GetBaseState(E_Hand_State stateEnum) const;
  Kova_Glove_State_Pinch* GetPinch() const;
  Kova_Glove_State_Pinch2* GetPinch2() const;
  Kova_Glove_State_Lift* GetLift() const;
  Kova_Glove_State_Clap* GetClap() const;
  // The state object of the value as T; a mismatching T throws std::bad_cast.
  template <class T>
  void GetGloveState(E_Hand_State hand_type, T*& backValue) const {
    backValue = nullptr;
    Kova_Glove_State_Base* state = GetBaseState(hand_type);
    if (state == nullptr) return;
    backValue = dynamic_cast<T*>(state);
    if (backValue == nullptr) throw std::bad_cast();
  }
  void AddPinchCollider(Kova_Glove_Interaction_Finger& finger) override;
  void AddPinch2Collider(Kova_Glove_Interaction_Finger& finger) override;

  // The machine of a hand, or nullptr.
  static Kova_Glove_Interaction_State* Of(const Kova_Glove_Interaction_Hand* hand);
};

}  // namespace Kova_Interaction_Core

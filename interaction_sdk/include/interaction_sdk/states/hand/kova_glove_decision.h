#pragma once

#include <cstdint>

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Property;
class Kova_Glove_Interaction_State;
class Kova_Object_JudgeMent;

// Turns a positive judgement into a started interaction: checks that the object accepts it,
// sends the message, moves the hand's state machine and publishes the events.
class Kova_Glove_Decision {
 public:
  Kova_Glove_Decision(Kova_Object_JudgeMent* judgeMent, Kova_Glove_Interaction_Hand* hand,
                      Kova_Glove_Interaction_State* state)
      : mJudgeMent(judgeMent), mHand(hand), mState(state) {}

  Kova_Object_JudgeMent* mJudgeMent;
  Kova_Glove_Interaction_Hand* mHand;
  Kova_Glove_Interaction_State* mState;

  bool IsPinch(int32_t& pinchId);
  bool IsPinch2(int32_t& pinchId);
  bool IsClap();
  bool IsLift();

 private:
  // The hand's property, when it has one, allows the interaction.
  bool Allowed(bool (Kova_Glove_Property::*flag)() const) const;
  bool GestureBlocksPinch() const;
  // Steady grasp: whether the two-finger pinch of `id`, whose test holds this frame, may start;
  // false until the test has held on every frame for kPinch2SettleSeconds.
  bool Pinch2Settled(int32_t id);

  int32_t pinch2Candidate_ = -1000;  // item whose two-finger pinch test holds, steady grasp
  int64_t pinch2LastFrame_ = -2;     // last frame it held
  double pinch2Since_ = 0.0;         // s, world time it began to hold
};

}  // namespace Kova_Interaction_Core

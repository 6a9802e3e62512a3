#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;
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
  // Steady grasp: told by the pinch states as the hand lets go of `id`, its thumb tip `tips`
  // (m) from the nearest other tip.
  void LetGo(int32_t id, float tips);

 private:
  // The hand's property, when it has one, allows the interaction.
  bool Allowed(bool (Kova_Glove_Property::*flag)() const) const;
  bool GestureBlocksPinch() const;
  // Steady grasp: whether the two-finger pinch of `id` by `fingers` (thumb first), whose test
  // holds this frame, may start: never with the tips beyond its release distance, on the item
  // the hand has just let go of only once the tips are kRegraspCloser nearer than they were
  // then (an opening hand whose tips still touch it does not take it again), and only once
  // the test has held, with no break as long as that, for kPinch2SettleSeconds.
  bool Pinch2Settled(int32_t id, const std::array<Kova_Glove_Interaction_Finger*, 2>& fingers);

  int32_t pinch2Candidate_ = -1000;  // item whose two-finger pinch test holds, steady grasp
  double pinch2LastHeld_ = -1e9;     // s, world time it last held
  double pinch2Since_ = 0.0;         // s, world time it began to hold
  int32_t letGo_ = -1000;            // item the hand let go of last, steady grasp
  float letGoTips_ = 0.f;            // m, the tips' distance then
};

}  // namespace Kova_Interaction_Core

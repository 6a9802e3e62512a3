#include "interaction_sdk/states/hand/kova_glove_states.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/world.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/states/hand/kova_glove_decision.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "message_send.h"
#include "states/hand/hand_state_support.h"

namespace Kova_Interaction_Core {

namespace {
using F = Kova_Glove_Interaction_Finger_Type;

// The thumb tip's distance to the nearest tip of index and middle (infinity without them).
float ThumbGap(const Kova_Glove_Interaction_Hand& hand) {
  float gap = std::numeric_limits<float>::infinity();
  Kova_Glove_Interaction_Finger* thumb = hand.Finger(F::EThumb);
  if (thumb == nullptr) return gap;
  for (F type : {F::EIndex, F::EMiddle}) {
    if (Kova_Glove_Interaction_Finger* f = hand.Finger(type)) {
      gap = std::min(gap, glm::distance(thumb->GetTailPosition(), f->GetTailPosition()));
    }
  }
  return gap;
}

void ReleasePinch(Kova_Glove_Interaction_State& machine, Kova_Glove_Interaction_Hand& hand) {
  machine.ChangeState(E_Hand_State::ERelease);
  engine::Log::Diagnostic("[pinch]AnglePinchRelease");
  SendMessage(Kova_MessageKey::messageUnPinchObject, hand.mPinchObjectId, &hand);
  hand.mPinchObjectId = -1;
}

bool Opened(const Kova_Glove_Interaction_Hand& hand, F type) {
  Kova_Glove_Interaction_Finger* finger = hand.Finger(type);
  return finger != nullptr && finger->isPinchRelease;
}

// Steady grasp: whether the thumb tip is now kPinchOpenWidening farther from the tip of `type`
// than it was within the last kPinchOpenSeconds; `recent` takes this frame's distance.
bool PartedFromThumb(const Kova_Glove_Interaction_Hand& hand, F type,
                     Kova_Recent_Distances& recent) {
  Kova_Glove_Interaction_Finger* thumb = hand.Finger(F::EThumb);
  Kova_Glove_Interaction_Finger* finger = hand.Finger(type);
  if (thumb == nullptr || finger == nullptr) return false;
  const double now = hand.world().time().sinceStart();
  const float tips = glm::distance(thumb->GetTailPosition(), finger->GetTailPosition());
  recent.Add(now, tips);
  return tips > recent.SmallestSince(now, kPinchOpenSeconds) + kPinchOpenWidening;
}
}  // namespace

void Kova_Recent_Distances::Add(double time, float distance) {
  samples_[next_] = {time, distance};
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

float Kova_Recent_Distances::SmallestSince(double now, double seconds) const {
  float smallest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < count_; ++i) {
    const Sample& s = samples_[(next_ + kCapacity - 1 - i) % kCapacity];
    if (now - s.time > seconds) break;
    smallest = std::min(smallest, s.distance);
  }
  return smallest;
}

Kova_Glove_Interaction_Hand* Kova_Glove_State_Base::Hand() const {
  return mHand.get();
}

void Kova_Glove_State_Base::Init(Kova_Glove_Interaction_Hand* hand,
                                 Kova_Glove_Interaction_State* state,
                                 Kova_Glove_Decision* decision) {
  mHand = hand;
  mState = state;
  mDecision = decision;
}

// Guards the updates that use the decision; the two pinch updates do not use it and test only the
// hand and the machine.
bool Kova_Glove_State_Base::Ready() const {
  return mHand.get() != nullptr && mState != nullptr && mState->mJudgeMent != nullptr &&
         mDecision != nullptr;
}

void Kova_Glove_State_Release::Update(float deltaTime) {
  (void)deltaTime;
  if (!Ready()) return;
  int32_t id = kNoObjectId;
  // The order sets the priority: pinch, two-finger pinch, clap, lift. A success has already
  // changed the state, so the update must stop there.
  if (mDecision->IsPinch(id)) return;
  if (mDecision->IsPinch2(id)) return;
  if (mState->mState == E_Hand_State::ERelease && mDecision->IsClap()) return;
  if (mState->mState == E_Hand_State::ERelease) mDecision->IsLift();
}

void Kova_Glove_State_Pinch::AddFingerCollider(Kova_Glove_Interaction_Finger* finger) {
  if (finger == nullptr) return;
  // The first finger recorded for a type stays; later reports of that type change nothing.
  fingerColliders.try_emplace(finger->m_finger_type, finger);
}

void Kova_Glove_State_Pinch::Update(float deltaTime) {
  (void)deltaTime;
  Kova_Glove_Interaction_Hand* hand = Hand();
  if (!isPinchCollider || hand == nullptr || mState == nullptr) return;
  const F third = hand->Finger(F::EIndex) != nullptr ? F::EIndex : F::ERing;
  const int opened = Opened(*hand, F::EThumb) + Opened(*hand, F::EMiddle) + Opened(*hand, third);
  // Steady grasp: a hand opening to throw lets go as its fingers part, not only once they have
  // straightened past the release angle, which a slow opening reaches up to 0.2 s late. Both
  // distances are taken every frame (no short-circuit), so that each keeps its history.
  const bool parted = SteadyGrasp() && (PartedFromThumb(*hand, F::EMiddle, toMiddle) &
                                        PartedFromThumb(*hand, third, toThird));
  const bool lost = SimpleHoldLost(*hand, objectId);
  if ((opened >= 2 || parted || lost) && SteadyGrasp() && mDecision != nullptr) {
    mDecision->LetGo(hand->mPinchObjectId, ThumbGap(*hand));
  }
  if (opened >= 2 || parted) ReleasePinch(*mState, *hand);
  if (lost) ReleasePinch(*mState, *hand);
}

void Kova_Glove_State_Pinch2::AddFingerCollider(Kova_Glove_Interaction_Finger* finger) {
  if (finger == nullptr) return;
  fingerColliders.try_emplace(finger->m_finger_type, finger);
  // Unlike the finger entry, this vector is refreshed on each report.
  fingerColliderVecotr3[finger->m_finger_type] = finger->GetPinch2OneToFour();
}

void Kova_Glove_State_Pinch2::Release(const char* line) {
  Kova_Glove_Interaction_Hand* hand = Hand();
  if (hand == nullptr || mState == nullptr) return;
  if (SteadyGrasp() && mDecision != nullptr)
    mDecision->LetGo(hand->mPinchObjectId, ThumbGap(*hand));
  mState->ChangeState(E_Hand_State::ERelease);
  engine::Log::Diagnostic(line);
  SendMessage(Kova_MessageKey::messageUnPinchObject2, hand->mPinchObjectId, hand);
}

void Kova_Glove_State_Pinch2::Update(float deltaTime) {
  (void)deltaTime;
  Kova_Glove_Interaction_Hand* hand = Hand();
  if (hand == nullptr || mState == nullptr) return;
  if (fingerColliders.size() < 2) {
    Release("[pinch]m essageUnPinchObject2  2");
  } else {
    auto finger = [this](F type) -> Kova_Glove_Interaction_Finger* {
      auto it = fingerColliders.find(type);
      return it != fingerColliders.end() ? it->second.get() : nullptr;
    };
    Kova_Glove_Interaction_Finger* thumb = finger(F::EThumb);
    Kova_Glove_Interaction_Finger* other =
        fingerColliders.contains(F::EIndex) ? finger(F::EIndex) : finger(F::EMiddle);
    const float tips = thumb != nullptr && other != nullptr
                           ? glm::distance(thumb->GetTailPosition(), other->GetTailPosition())
                           : 0.f;
    closedTips = std::min(closedTips, tips);
    // Steady grasp: a hand opening to throw lets go once its tips have clearly parted, not
    // only when they are wider than any item it holds (up to a fifth of a second later); and a
    // hold taken with the tips near that width, which the closing fingers still swing about,
    // is not let go of the moment they pass it.
    const bool open =
        SteadyGrasp() ? tips > closedTips + kPinch2OpenWidening : tips > kPinch2ReleaseDistance;
    if (thumb != nullptr && other != nullptr && open) {
      engine::Log::Diagnostic("[pinch]m essageUnPinchObject2  1   isRelease");
      Release("[pinch]m essageUnPinchObject2  1");
    }
  }
  if (SimpleHoldLost(*hand, objectId)) Release("[pinch]m essageUnPinchObject2  3");
}

}  // namespace Kova_Interaction_Core

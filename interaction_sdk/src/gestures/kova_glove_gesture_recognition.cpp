/*
 * Classifies the hand's pose on each update and shows the result as the colour of the visible
 * hand. The Is... queries forward to the judgement object of the hand's state machine, and Update
 * turns the first four into one gesture, stores it in mState and in a bounded history, then
 * recolours the hand. Without a judgement object every query is false, so the gesture becomes
 * ENone.
 */
#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"

#include "interaction_sdk/hand/kova_hand_visible_hand.h"

#include <algorithm>

#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"

namespace Kova_Interaction_Core {

using G = Kova_Glove_Gesture_Recognition_State;

void Kova_Glove_Gesture_Recognition_Record::RecordGesture(G state) {
  mState = state;
  // The oldest entry sits at the front and is dropped before the new one is added, so the record
  // does not grow past kCapacity.
  if (mQueuePositionRecord.size() >= kCapacity) {
    mQueuePositionRecord.erase(mQueuePositionRecord.begin());
  }
  mQueuePositionRecord.push_back(state);
}

// Looks at the whole retained history, not just the current state, so a gesture still counts until
// enough later updates have pushed it out.
bool Kova_Glove_Gesture_Recognition_Record::IsHaveGesture(G state) const {
  return std::find(mQueuePositionRecord.begin(), mQueuePositionRecord.end(), state) !=
         mQueuePositionRecord.end();
}

std::optional<engine::Color> GestureColor(G state) {
  switch (state) {
    case G::EFist:
      return engine::Color{1.f, 0.f, 0.f, 1.f};
    case G::EIndexPoint:
      return engine::Color{0.f, 0.f, 0.f, 1.f};
    case G::EOk:
      return engine::Color{1.f, 0.92156863f, 0.015686275f, 1.f};
    case G::EHandPlane:
      return engine::Color{0.f, 1.f, 0.f, 1.f};
    default:
      // No value means the gesture has no colour of its own; Update then falls back to the hand's
      // orgColor.
      return std::nullopt;
  }
}

Kova_Glove_Gesture_Recognition::Kova_Glove_Gesture_Recognition(Kova_Glove_Interaction_Hand* hand)
    : mHand(hand) {}

// Fetched anew for each query rather than cached, so a state machine or judgement that appears or
// goes away later is noticed.
const Kova_Object_JudgeMent* Kova_Glove_Gesture_Recognition::JudgeMent() const {
  Kova_Glove_Interaction_State* machine = Kova_Glove_Interaction_State::Of(mHand.get());
  return machine != nullptr ? machine->mJudgeMent.get() : nullptr;
}

bool Kova_Glove_Gesture_Recognition::IsHandFist() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsHandFist();
}
bool Kova_Glove_Gesture_Recognition::IsHandIndexPoint() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsHandIndexPoint();
}
bool Kova_Glove_Gesture_Recognition::IsOk() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsOK();
}
bool Kova_Glove_Gesture_Recognition::IsHandPlane() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsFingerPlane();
}
bool Kova_Glove_Gesture_Recognition::IsFlyPinch() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsGestureFlyPinch();
}
bool Kova_Glove_Gesture_Recognition::IsTouchUi() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsTouchUi();
}
bool Kova_Glove_Gesture_Recognition::IsCloseThumbAndIndexCollider() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsCloseThumbAndIndexCollider();
}
bool Kova_Glove_Gesture_Recognition::IsPinch2() const {
  const auto* j = JudgeMent();
  return j != nullptr && j->IsGesturePinch2();
}

void Kova_Glove_Gesture_Recognition::Update(float detTime) {
  (void)detTime;
  // The order of the tests is the priority: if both the fist and the OK test hold, the result is
  // EFist. Reordering them changes which gesture wins.
  G state = G::ENone;
  if (IsHandFist()) {
    state = G::EFist;
  } else if (IsHandIndexPoint()) {
    state = G::EIndexPoint;
  } else if (IsOk()) {
    state = G::EOk;
  } else if (IsHandPlane()) {
    state = G::EHandPlane;
  }
  // ENone is recorded too, so updates without a gesture also push older gestures out of the
  // history.
  mRecord.RecordGesture(state);
  mState = state;
  // The rendered hand shows the gesture; with none it takes back its own colour.
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (Kova_Hand_Visible_Hand* visible = hand != nullptr ? hand->mVisibleHand.get() : nullptr) {
    visible->ChangeColor(GestureColor(state).value_or(visible->orgColor));
  }
}

}  // namespace Kova_Interaction_Core

#pragma once

#include <cstddef>
#include <vector>

#include <optional>

#include "engine/color.h"
#include "engine/ref.h"
#include "interaction_sdk/hand/kova_hand_parts.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Object_JudgeMent;

// The last few gesture classifications of a hand, oldest first.
class Kova_Glove_Gesture_Recognition_Record {
 public:
  static constexpr size_t kCapacity = 5;

  Kova_Glove_Gesture_Recognition_Record() { mQueuePositionRecord.reserve(kCapacity); }

  Kova_Glove_Gesture_Recognition_State mState = Kova_Glove_Gesture_Recognition_State::ENone;
  // Oldest first. A vector that never outgrows its reserve: the record changes every frame and
  // must not allocate while it does.
  std::vector<Kova_Glove_Gesture_Recognition_State> mQueuePositionRecord;

  void RecordGesture(Kova_Glove_Gesture_Recognition_State state);
  bool IsHaveGesture(Kova_Glove_Gesture_Recognition_State state) const;
  // Empties the history; the latest state stays.
  void RecordClean() { mQueuePositionRecord.clear(); }
  const std::vector<Kova_Glove_Gesture_Recognition_State>& GetRecord() const {
    return mQueuePositionRecord;
  }
};

// The tint of the visible hand for a gesture; nullopt for none (the hand's own colour).
std::optional<engine::Color> GestureColor(Kova_Glove_Gesture_Recognition_State state);

// Classifies a hand's pose every frame, before its state machine runs: fist, index pointing,
// OK sign, flat hand (tried in that order) or none, and tints the visible hand to match.
class Kova_Glove_Gesture_Recognition final : public Kova_Hand_Gesture_Part {
 public:
  explicit Kova_Glove_Gesture_Recognition(Kova_Glove_Interaction_Hand* hand);

  engine::Ref<Kova_Glove_Interaction_Hand> mHand;
  Kova_Glove_Gesture_Recognition_Record mRecord;
  bool IsWantPinch = false;  // reserved
  Kova_Glove_Gesture_Recognition_State mState = Kova_Glove_Gesture_Recognition_State::ENone;

  void Update(float detTime) override;
  Kova_Glove_Gesture_Recognition_State GetState() const override { return mState; }
  Kova_Glove_Gesture_Recognition_State GetRecognitionState() const { return mState; }

  bool IsHandFist() const;
  bool IsHandIndexPoint() const;
  bool IsOk() const;
  bool IsHandPlane() const;
  bool IsFlyPinch() const;
  bool IsTouchUi() const;
  bool IsCloseThumbAndIndexCollider() const;
  bool IsPinch2() const;
  bool IsRecordFlyPinch() const {
    return mRecord.IsHaveGesture(Kova_Glove_Gesture_Recognition_State::EOk);
  }
  void CleanRecord() { mRecord.RecordClean(); }

 private:
  // The hand's judgement, or nullptr.
  const Kova_Object_JudgeMent* JudgeMent() const;
};

}  // namespace Kova_Interaction_Core

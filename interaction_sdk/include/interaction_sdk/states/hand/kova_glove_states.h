#pragma once
// The five hand states: released, pinching, pinching with two fingertips, clapping, lifting.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/ref.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/states/hand/kova_finger_slots.h"
#include "interaction_sdk/states/hand/kova_glove_state_base.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;

using Kova_Finger_Map = Kova_Finger_Slots<engine::Ref<Kova_Glove_Interaction_Finger>>;

// Released: asks the decision every frame for a pinch, a two-finger pinch, a clap or a lift.
class Kova_Glove_State_Release final : public Kova_Glove_State_Base {
 public:
  void Start() override {}
  void Update(float deltaTime) override;
  void End() override {}
};

// The distances of the last frames, with the world's time of each: the smallest within a
// recent stretch tells a hand opening from one drifting in its hold.
class Kova_Recent_Distances {
 public:
  static constexpr size_t kCapacity = 48;  // over kPinchOpenSeconds at 240 frames a second

  void Add(double time, float distance);
  // The smallest distance taken within `seconds` before `now` (infinity without one).
  float SmallestSince(double now, double seconds) const;
  void clear() { count_ = 0; }

 private:
  struct Sample {
    double time = 0.0;
    float distance = 0.0f;
  };
  std::array<Sample, kCapacity> samples_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

class Kova_Glove_State_Pinch final : public Kova_Glove_State_Base {
 public:
  bool isPinchCollider = false;  // set by the decision, never cleared
  int32_t objectId = kNoObjectId;
  Kova_Finger_Map fingerColliders;  // the fingers taking part
  // The thumb tip's recent distances to the middle tip and to the other tip of the test (index,
  // or ring without one); read by the steady grasp.
  Kova_Recent_Distances toMiddle, toThird;

  void Start() override {}
  // Released when two of thumb, middle and index (ring without an index) open (steady grasp:
  // or when the thumb tip has gone kPinchOpenWidening farther from both tips than they were
  // within the last kPinchOpenSeconds).
  void Update(float deltaTime) override;
  void End() override {
    fingerColliders.clear();
    toMiddle.clear();
    toThird.clear();
  }
  void AddFingerCollider(Kova_Glove_Interaction_Finger* finger);
};

class Kova_Glove_State_Pinch2 final : public Kova_Glove_State_Base {
 public:
  int32_t objectId = kNoObjectId;
  Kova_Finger_Map fingerColliders;
  // Each finger's base-joint angle when it joined (degrees).
  Kova_Finger_Slots<float> fingerColliderVecotr3;
  // The two tips' smallest distance during this hold (m); read by the steady grasp.
  float closedTips = std::numeric_limits<float>::infinity();

  void Start() override {}
  // Released with fewer than two fingers or the two tips more than 0.08 apart (steady grasp:
  // instead, kPinch2OpenWidening farther apart than they were closed).
  void Update(float deltaTime) override;
  void End() override {
    fingerColliders.clear();
    fingerColliderVecotr3.clear();
    closedTips = std::numeric_limits<float>::infinity();
  }
  void AddFingerCollider(Kova_Glove_Interaction_Finger* finger);

 private:
  void Release(const char* line);
};

class Kova_Glove_State_Clap final : public Kova_Glove_State_Base {
 public:
  float cd = Kova_Interaction_Const::Clapcd;  // s the clap of a simple item lasts at least
  int32_t objectId = kNoObjectId;

  void Start() override { cd = Kova_Interaction_Const::Clapcd; }
  void Update(float deltaTime) override;
  void End() override { objectId = kNoObjectId; }
  // Simple items: no finger or palm of this hand touches the item any more; also true once
  // the item is gone. False for a full item.
  bool IsRealese() const;
};

class Kova_Glove_State_Lift final : public Kova_Glove_State_Base {
 public:
  int32_t objectId = kNoObjectId;

  void Start() override {}
  void Update(float deltaTime) override;
  void End() override {}
  // Simple items: the item is more than liftChangeMoveDistance from the palm, or the palm
  // tips more than 40 degrees from facing up.
  bool IsRealse() const;
};

}  // namespace Kova_Interaction_Core

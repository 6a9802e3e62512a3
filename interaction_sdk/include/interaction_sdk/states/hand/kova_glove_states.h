#pragma once
// The five hand states: released, pinching, pinching with two fingertips, clapping, lifting.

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

class Kova_Glove_State_Pinch final : public Kova_Glove_State_Base {
 public:
  bool isPinchCollider = false;  // set by the decision, never cleared
  int32_t objectId = kNoObjectId;
  Kova_Finger_Map fingerColliders;  // the fingers taking part

  void Start() override {}
  // Released when two of thumb, middle and index (ring without an index) open.
  void Update(float deltaTime) override;
  void End() override { fingerColliders.clear(); }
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
  // or kPinch2OpenWidening farther apart than they were closed).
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
  // Simple items: no finger or palm of this hand touches the item any more.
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

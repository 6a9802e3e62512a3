#pragma once
// The parts an interaction hand creates when it wakes and ticks afterwards: the gesture
// recognition and the hand state machine. They are made through factories that the gesture
// and state modules install; while none is installed the hand has no such part, and every
// query that needs one answers as for an absent part (no gesture, no held object).

#include <cstdint>
#include <memory>

#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;
class Kova_Glove_Interaction_Hand;

// Classifies the hand's shape every frame.
class Kova_Hand_Gesture_Part {
 public:
  virtual ~Kova_Hand_Gesture_Part() = default;
  virtual void Update(float deltaTime) = 0;
  virtual Kova_Glove_Gesture_Recognition_State GetState() const = 0;
};

// Decides pinches, lifts, claps and releases.
class Kova_Hand_State_Part {
 public:
  virtual ~Kova_Hand_State_Part() = default;
  virtual void Update(float deltaTime) = 0;
  virtual void FixedUpdate(float deltaTime) = 0;
  virtual E_Hand_State GetState() const = 0;
  // The object the state `state` holds; only asked while the machine is in that state.
  virtual int32_t HeldObjectId(E_Hand_State state) const = 0;
  virtual void ChangeState(E_Hand_State state) = 0;
  // A finger joins the pinch or the two-finger pinch.
  virtual void AddPinchCollider(Kova_Glove_Interaction_Finger& finger) = 0;
  virtual void AddPinch2Collider(Kova_Glove_Interaction_Finger& finger) = 0;
};

struct Kova_Hand_Part_Factories {
  std::unique_ptr<Kova_Hand_Gesture_Part> (*gesture)(Kova_Glove_Interaction_Hand& hand) = nullptr;
  std::unique_ptr<Kova_Hand_State_Part> (*state)(Kova_Glove_Interaction_Hand& hand) = nullptr;
};

}  // namespace Kova_Interaction_Core

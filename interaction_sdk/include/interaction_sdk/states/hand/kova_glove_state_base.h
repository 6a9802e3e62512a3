#pragma once

#include "engine/ref.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Decision;
class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_State;

// One state of a hand's state machine; each watches for its own end every frame.
class Kova_Glove_State_Base {
 public:
  virtual ~Kova_Glove_State_Base() = default;

  engine::Ref<Kova_Glove_Interaction_Hand> mHand;
  Kova_Glove_Interaction_State* mState = nullptr;  // the owning machine
  Kova_Glove_Decision* mDecision = nullptr;

  // Out of line, as is Init: the hand is only declared here.
  Kova_Glove_Interaction_Hand* Hand() const;

  void Init(Kova_Glove_Interaction_Hand* hand, Kova_Glove_Interaction_State* state,
            Kova_Glove_Decision* decision);
  virtual void Start() = 0;
  virtual void Update(float deltaTime) = 0;
  virtual void End() = 0;
  virtual void FixedUpdate(float deltaTime) { (void)deltaTime; }

 protected:
  // Hand, machine, judgement and decision all present.
  bool Ready() const;
};

}  // namespace Kova_Interaction_Core

#pragma once

#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace Kova_Interaction_Core {

// Pressed (buttons); nothing to watch, a fingertip leaving ends it.
class Kova_Object_State_Poke final : public Kova_Object_State_Base {
 public:
  void Start() override {}
  void Update(float deltaTime) override { (void)deltaTime; }
  void End() override {}
};

}  // namespace Kova_Interaction_Core

#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace Kova_Interaction_Core {

// Resting. Watches for a lost support (the object then falls freely) and for a slide.
class Kova_Object_State_Static final : public Kova_Object_State_Base {
 public:
  glm::vec3 prePosition{0.f};                // world position when last left
  glm::quat preRotaion{1.f, 0.f, 0.f, 0.f};  // world rotation when last left
  glm::vec3 staticPosition{0.f};             // world position when last entered
  bool StartY = false;                       // an unsupported height is remembered
  float Y = 0.f;                             // that height (m)
  bool isTouchObject = false;                // forced in after touching an object

  void Start() override;
  void Update(float deltaTime) override;
  void End() override;
  // Update does nothing while the item stays where it is: it is under the manager, and rests
  // on a plane where it entered this state (or is a button).
  bool Idle() const;
  // Back to the height and rotation the object had when it last left this state.
  void ResetPreTransform();
};

}  // namespace Kova_Interaction_Core

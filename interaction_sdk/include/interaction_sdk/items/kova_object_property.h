#pragma once
// An item's optional profile: what hands may do with it, and the rotation freezes of its body
// while resting, sliding and flying.

#include <optional>

#include "engine/component.h"

namespace Kova_Interaction_Core {

struct Kova_Object_Rigidbody {
  bool ConstraintsFreezeRotation = false;
};

struct Kova_Object_Property_Data {
  float AirFrictionRate = 0.0f;                            // not read
  std::optional<Kova_Object_Rigidbody> AirMoveProperty;    // free and thrown flight
  std::optional<Kova_Object_Rigidbody> StaticProperty;     // resting
  std::optional<Kova_Object_Rigidbody> PlaneMoveProperty;  // sliding on a plane
  bool IsPinch = true;
  bool IsClap = true;
  bool IsLift = true;
};

class Kova_Object_Property : public engine::Component {
 public:
  Kova_Object_Property_Data ObjectProperty;
  bool IsPinch() const { return ObjectProperty.IsPinch; }
  void SetIsPinch(bool value) { ObjectProperty.IsPinch = value; }
  bool IsClap() const { return ObjectProperty.IsClap; }
  void SetIsClap(bool value) { ObjectProperty.IsClap = value; }
  bool IsLift() const { return ObjectProperty.IsLift; }
  void SetIsLift(bool value) { ObjectProperty.IsLift = value; }

  // Clears the body's constraints, then freezes rotation about each flagged axis.
  void SetRotation(bool X, bool Y, bool Z);
};

}  // namespace Kova_Interaction_Core

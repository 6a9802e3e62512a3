#pragma once
// Per-hand switches: with the component present and a flag false, the hand decision never
// starts that interaction (IsPinch covers both pinch kinds).

#include "engine/component.h"

namespace Kova_Interaction_Core {

struct Kova_Glove_Property_Data {
  bool IsPinch = true;
  bool IsClap = true;
  bool IsLift = true;
};

class Kova_Glove_Property : public engine::Component {
 public:
  Kova_Glove_Property_Data Property_Data;

  bool IsPinch() const { return Property_Data.IsPinch; }
  void SetIsPinch(bool value) { Property_Data.IsPinch = value; }
  bool IsClap() const { return Property_Data.IsClap; }
  void SetIsClap(bool value) { Property_Data.IsClap = value; }
  bool IsLift() const { return Property_Data.IsLift; }
  void SetIsLift(bool value) { Property_Data.IsLift = value; }
};

}  // namespace Kova_Interaction_Core

#pragma once
// Permission flags of a simple item.

#include "engine/component.h"

namespace Kova_Interaction_Core {

class Kova_Simple_Object_Property : public engine::Component {
 public:
  bool IsPinch = true;        // may be chosen by the pinch judgement
  bool IsPinchInHand = true;  // may be parented into the pinching hand
  bool IsClap = true;
  bool IsLift = true;
};

}  // namespace Kova_Interaction_Core

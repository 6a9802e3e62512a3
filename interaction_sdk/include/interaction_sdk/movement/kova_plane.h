#pragma once

#include "engine/component.h"

namespace Kova_Interaction_Core {

// Marks a support surface (table, floor). Surfaces are recognised by their layer "KovaPlane";
// the marker only names them in the scene.
class Kova_Plane : public engine::Component {
 public:
  bool isSetLayer = false;
};

}  // namespace Kova_Interaction_Core

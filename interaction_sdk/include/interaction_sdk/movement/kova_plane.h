#pragma once
// Marks a support surface. Surfaces are recognised by their physics layer "KovaPlane"; the
// marker only says which objects a scene meant as surfaces.

#include "engine/component.h"

namespace Kova_Interaction_Core {

class Kova_Plane : public engine::Component {
 public:
  bool isSetLayer = false;  // kept for scene data; nothing reads it
};

}  // namespace Kova_Interaction_Core

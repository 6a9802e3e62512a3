/*
 * Draws the ray as a stretched object along local x, starting at its parent's origin.
 */
#include "interaction_sdk/ui/ray_line.h"

#include "engine/renderer.h"

namespace Kova_Interaction_Core {

void RayLine::OnWake() {
  transform().SetLocalScale({100.f, thickness, thickness});
  transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  transform().SetLocalPosition({50.f, 0.f, 0.f});
  if (auto* renderer = GetComponent<engine::Renderer>()) {
    renderer->material.color = color;
    renderer->SetEnabled(true);
  }
}

void RayLine::SetDist(float d) {
  // Half the length is the centre: d = 4 spans x from 0 to 4 around 2.
  transform().SetLocalScale({d, thickness, thickness});
  transform().SetLocalPosition({d / 2.f, 0.f, 0.f});
}

}  // namespace Kova_Interaction_Core

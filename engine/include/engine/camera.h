#pragma once

#include <glm/vec2.hpp>

#include "engine/component.h"
#include "engine/ray.h"

namespace engine {

// A perspective camera looking along its transform's forward axis. Plain data plus the ray
// through a screen point; the screen size comes from its World.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000.0f;  // metres; render state for viewers; the engine never reads it
  bool isMain = false;           // the main camera (World::mainCamera)

  // The ray from the camera through `screenPoint` (pixels, origin bottom left), starting on the
  // near plane.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
};

}  // namespace engine

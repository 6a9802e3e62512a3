/*
 * Turns a screen pixel into a world-space ray for a perspective camera, using its vertical field
 * of view and the screen's aspect ratio.
 */
#include "engine/camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/transform.h"
#include "engine/world.h"

namespace engine {

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
  const glm::vec2 screen = world().screenSize();
  const float aspect = screen.x / screen.y;
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Normalised device coordinates -1..1 across the screen.
  const float nx = 2.0f * screenPoint.x / screen.x - 1.0f;
  // On a screen 1080 pixels high, y = 810 gives ny = 0.5.
  const float ny = 2.0f * screenPoint.y / screen.y - 1.0f;
  const glm::vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);  // on the plane z = 1
  const Transform& t = transform();
  Ray ray;
  ray.direction = glm::normalize(t.rotation() * local);
  // Scaling by nearClipPlane moves the point from z = 1 to the near plane, so the ray starts there
  // and not at the camera.
  ray.origin = t.position() + t.rotation() * (local * nearClipPlane);
  return ray;
}

}  // namespace engine

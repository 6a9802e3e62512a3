#pragma once

#include <glm/vec3.hpp>

namespace engine {

// One point of contact between two colliders, as seen by one of them.
struct ContactPoint {
  glm::vec3 point{0.f};    // world position, midway between the two surfaces (m)
  glm::vec3 normal{0.f};   // unit normal pointing from the other collider towards this one
  float separation = 0.f;  // distance between the surfaces; negative when penetrating (m)
};

}  // namespace engine

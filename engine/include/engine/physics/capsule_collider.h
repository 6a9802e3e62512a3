#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

// Capsule collider around `center` (local space, m): `height` is the full length including
// both caps (never less than two radii), along `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  // Values outside 0..2 are refused with an error log line.
  void SetDirection(int direction);

 protected:
  ShapeDesc shapeDesc() const override;

 private:
  glm::vec3 center_{0.f};
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine

#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

// Sphere collider of `radius` around `center` (local space, m); scaled by the largest axis of
// the transform's scale.
class SphereCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  ShapeDesc shapeDesc() const override;

 private:
  glm::vec3 center_{0.f};
  float radius_ = 0.5f;
};

}  // namespace engine

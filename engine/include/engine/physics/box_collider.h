#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

// Box collider: `size` edge lengths around `center`, both in the object's local space (m).
class BoxCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);

 protected:
  ShapeDesc shapeDesc() const override;

 private:
  glm::vec3 center_{0.f};
  glm::vec3 size_{1.f};
};

}  // namespace engine

// Solid shapes drawn with per-vertex soft light (immediate mode, compatibility profile).
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/color.h"

namespace viewer::solid {

// A unit cube or sphere (diameter 1) under `m`.
void Cube(const glm::mat4& m, const engine::Color& color);
void Sphere(const glm::mat4& m, const engine::Color& color);
// A rod with round ends from `a` to `b`.
void Capsule(const glm::vec3& a, const glm::vec3& b, float radius, const engine::Color& color);
void Ball(const glm::vec3& at, float radius, const engine::Color& color);
// The polygon `outline` made `thickness` thick along `normal`, filled from its centre.
void Slab(const std::vector<glm::vec3>& outline, const glm::vec3& normal, float thickness,
          const engine::Color& color);

}  // namespace viewer::solid

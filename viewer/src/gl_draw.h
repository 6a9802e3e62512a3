// Small immediate-mode drawing helpers shared by the renderer's passes (compatibility profile).
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/color.h"

namespace viewer::gl {

void Color(const engine::Color& c, float shade = 1.0f);
void Vertex(const glm::vec3& v);
// Segments of a circle of `radius` in the plane of `u` and `v` around `centre`, from angle
// `from` to `to` (radians).
void Arc(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius, float from,
         float to, int segments = 32);
}  // namespace viewer::gl

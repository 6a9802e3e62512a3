/*
 * Passes engine colours and glm vectors on to OpenGL's immediate mode, and builds arcs from them.
 */
#include "gl_draw.h"

#include <cmath>

namespace viewer::gl {

void Color(const engine::Color& c, float shade) {
  glColor4f(c.r * shade, c.g * shade, c.b * shade, c.a);
}

void Vertex(const glm::vec3& v) {
  glVertex3f(v.x, v.y, v.z);
}

void Arc(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius, float from,
         float to, int segments) {
  glBegin(GL_LINE_STRIP);
  // Inclusive, as 32 segments need 33 points; `u` and `v` must be perpendicular unit vectors for a
  // true circle.
  for (int i = 0; i <= segments; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
    Vertex(centre + (u * std::cos(a) + v * std::sin(a)) * radius);
  }
  glEnd();
}

}  // namespace viewer::gl

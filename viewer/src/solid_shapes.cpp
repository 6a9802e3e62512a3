/*
 * Draws lit solids in immediate mode, with the light worked out on the CPU and sent as vertex
 * colours. Lit turns a colour and a normal into a shaded colour; the shapes call it while sending
 * vertices, so fixed-function lighting must stay off. Ball is a scaled Sphere, and Capsule falls
 * back to Ball when its ends meet. Nothing is kept between calls, and the shapes use whatever
 * matrices are loaded, so world positions need the camera's view in place.
 */
#include "solid_shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "gl_draw.h"
#include "viewer/scene_renderer.h"

namespace viewer {

namespace {

constexpr float kPi = 3.14159265f;
// A key light from above, behind the usual camera's shoulder, and a sky-to-ground fill, so that
// no face goes black and the three faces of a box seen from above read apart.
const glm::vec3 kKey = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));

}  // namespace

engine::Color Lit(const engine::Color& color, const glm::vec3& normal) {
  // The normal may have any length; one of zero length is taken as pointing up.
  const glm::vec3 n = glm::length(normal) > 0 ? glm::normalize(normal) : glm::vec3(0, 1, 0);
  const float key = std::max(0.0f, glm::dot(n, kKey));
  const float sky = 0.5f + 0.5f * n.y;
  // The fill runs from 0 for a face looking down to 1 for one looking up. A top face has key 0.83
  // and gets 0.34 + 0.18 + 0.46 = 0.98, while a bottom face keeps just 0.34.
  const float shade = std::min(1.0f, 0.34f + 0.18f * sky + 0.55f * key);
  // A faint white sheen where the light falls square on, so that the shape of a dark hand (the
  // index point's black) still shows.
  const float sheen = 0.22f * std::pow(key, 12.0f);
  auto channel = [&](float c) { return std::min(1.0f, c * shade + sheen); };
  return {channel(color.r), channel(color.g), channel(color.b), color.a};
}

namespace solid {

namespace {

void LitVertex(const engine::Color& color, const glm::vec3& normal, const glm::vec3& at) {
  gl::Color(Lit(color, normal));
  gl::Vertex(at);
}

// Two unit vectors across `axis`.
void Across(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
  // `axis` must be a unit vector. The helper must not be nearly parallel to it, or the cross
  // product would shrink towards zero, so an almost vertical axis uses x instead of y.
  const glm::vec3 other = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(axis, other));
  v = glm::cross(axis, u);
}

}  // namespace

void Cube(const glm::mat4& m, const engine::Color& color) {
  static const glm::vec3 n[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  // The inverse transpose keeps normals at right angles to their faces when the scale differs
  // between axes, as it does for a box sized by its collider.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  glBegin(GL_QUADS);
  for (const glm::vec3& normal : n) {
    // Any axis other than the face's own will do: x faces take y, the others take x.
    const glm::vec3 u = std::fabs(normal.x) > 0 ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 v = glm::cross(normal, u);
    gl::Color(Lit(color, normalMatrix * normal));
    const glm::vec3 c = normal * 0.5f;
    for (const glm::vec2 s :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
      gl::Vertex(glm::vec3(m * glm::vec4(c + (u * s.x + v * s.y) * 0.5f, 1.0f)));
  }
  glEnd();
}

void Sphere(const glm::mat4& m, const engine::Color& color) {
  constexpr int kRings = 16, kSegments = 24;
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  auto at = [](int ring, int segment) {
    // Ring 0 is the pole at +y and ring 16 the one at -y. There the quads collapse to triangles,
    // as one ring shrinks to a point.
    const float theta = kPi * static_cast<float>(ring) / kRings;
    const float phi = 2 * kPi * static_cast<float>(segment) / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi));
  };
  glBegin(GL_QUADS);
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      for (const glm::ivec2 k : {glm::ivec2(r, s), glm::ivec2(r + 1, s), glm::ivec2(r + 1, s + 1),
                                 glm::ivec2(r, s + 1)}) {
        const glm::vec3 p = at(k.x, k.y);
        // On a unit sphere the point is its own normal; halved, it gives the position on the
        // sphere of diameter 1.
        LitVertex(color, normalMatrix * p, glm::vec3(m * glm::vec4(p * 0.5f, 1.0f)));
      }
    }
  }
  glEnd();
}

// `a` and `b` are the centres of the caps, so the rod reaches one radius past each: ends 0.1 apart
// with radius 0.01 make it 0.12 long.
void Capsule(const glm::vec3& a, const glm::vec3& b, float radius, const engine::Color& color) {
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  // Ends this close give no usable direction, and dividing by the length could give NaN.
  if (length < 1e-5f) {
    Ball(a, radius, color);
    return;
  }
  constexpr int kSegments = 14, kCap = 4;
  const glm::vec3 axis = d / length;
  glm::vec3 u, v;
  Across(axis, u, v);
  // Rings from the tip of `a`'s cap to the tip of `b`'s: (centre, cos of the latitude, sin).
  auto ring = [&](int i, glm::vec3& centre, float& across, float& along) {
    const int half = kCap;
    if (i <= half) {
      const float t = kPi / 2 * (1.0f - static_cast<float>(i) / half);
      centre = a;
      across = std::cos(t);
      along = -std::sin(t);
    } else {
      const float t = kPi / 2 * static_cast<float>(i - half - 1) / half;
      centre = b;
      across = std::cos(t);
      along = std::sin(t);
    }
  };
  glBegin(GL_QUADS);
  // Ten rings make nine bands. Rings 0 to 4 run from the tip of `a` to its equator and 5 to 9 from
  // the equator of `b` to its tip, so band 4 is the straight side.
  for (int i = 0; i < 2 * kCap + 1; ++i) {
    glm::vec3 c0, c1;
    float x0, y0, x1, y1;
    ring(i, c0, x0, y0);
    ring(i + 1, c1, x1, y1);
    for (int s = 0; s < kSegments; ++s) {
      for (const glm::ivec2 k :
           {glm::ivec2(0, s), glm::ivec2(1, s), glm::ivec2(1, s + 1), glm::ivec2(0, s + 1)}) {
        const float phi = 2 * kPi * static_cast<float>(k.y) / kSegments;
        const glm::vec3 around = u * std::cos(phi) + v * std::sin(phi);
        // The ring's cosine and sine make this a unit vector, so it serves both as the normal and,
        // times the radius, as the offset from the cap's centre.
        const glm::vec3 n = k.x == 0 ? around * x0 + axis * y0 : around * x1 + axis * y1;
        LitVertex(color, n, (k.x == 0 ? c0 : c1) + n * radius);
      }
    }
  }
  glEnd();
}

void Ball(const glm::vec3& at, float radius, const engine::Color& color) {
  glm::mat4 m(2.0f * radius);
  // The constructor also put the diameter into the corner element, so the whole last column is
  // replaced to bring w back to 1.
  m[3] = glm::vec4(at, 1.0f);
  Sphere(m, color);
}

void Slab(const std::vector<glm::vec3>& outline, const glm::vec3& normal, float thickness,
          const engine::Color& color) {
  if (outline.size() < 3) return;
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : outline) centre += p;
  centre /= static_cast<float>(outline.size());
  const glm::vec3 n = glm::normalize(normal);
  const glm::vec3 half = n * (0.5f * thickness);
  const size_t count = outline.size();
  for (const float side : {1.0f, -1.0f}) {
    glBegin(GL_TRIANGLE_FAN);
    gl::Color(Lit(color, n * side));
    gl::Vertex(centre + half * side);
    // Runs one past the end and wraps round to the first point, which closes the fan. Each edge
    // must be visible from the average point, or the triangles would spill over the outline.
    for (size_t i = 0; i <= count; ++i) gl::Vertex(outline[i % count] + half * side);
    glEnd();
  }
  // The rim, its normals pointing out of the centre.
  glBegin(GL_QUADS);
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3& p = outline[i];
    const glm::vec3& q = outline[(i + 1) % count];
    glm::vec3 out = glm::cross(q - p, n);
    // The outline may run either way round, so the edge's normal is flipped when it points towards
    // the centre.
    if (glm::dot(out, (p + q) * 0.5f - centre) < 0) out = -out;
    gl::Color(Lit(color, out));
    gl::Vertex(p + half);
    gl::Vertex(q + half);
    gl::Vertex(q - half);
    gl::Vertex(p - half);
  }
  glEnd();
}

}  // namespace solid

}  // namespace viewer

/*
 * Draws colours, vertices, circle arcs and text through OpenGL's immediate mode, so a context has
 * to be current. Both text functions get their quads from the same layout helper and differ in
 * placing them: one centres and flips them under a pushed matrix, the other scales them straight
 * into the units of the current projection. The current colour is left changed afterwards.
 */
#include "gl_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <stb_easy_font.h>
#include <glm/gtc/type_ptr.hpp>

namespace viewer::gl {

// The shade darkens or brightens red, green and blue but leaves alpha alone, so shading never
// alters transparency.
void Color(const engine::Color& c, float shade) {
  glColor4f(c.r * shade, c.g * shade, c.b * shade, c.a);
}

void Vertex(const glm::vec3& v) {
  glVertex3f(v.x, v.y, v.z);
}

void Arc(const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius, float from,
         float to, int segments) {
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i <= segments; ++i) {
    // Both ends are included, so 32 segments give 33 points; from 0 to pi, point 16 lies at pi/2.
    // The count is a divisor and must be at least 1.
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
    Vertex(centre + (u * std::cos(a) + v * std::sin(a)) * radius);
  }
  glEnd();
}

namespace {

// stb_easy_font's quads: x, y, z floats and four colour bytes per vertex, y growing downwards.
struct FontQuads {
  std::vector<float> xy;  // two floats per vertex
  float width = 0;
};

FontQuads Layout(const std::string& text) {
  // One buffer serves every call, so text must be laid out from one thread at a time. Text that
  // needs more than its 64 KiB is cut short by stb_easy_font.
  static std::vector<char> buffer(1 << 16);
  FontQuads quads;
  const int count = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr,
                                        buffer.data(), static_cast<int>(buffer.size()));
  const float* v = reinterpret_cast<const float*>(buffer.data());
  quads.xy.reserve(static_cast<size_t>(count) * 8);
  // A vertex takes 16 bytes, the width of four floats, hence the stride of 4; z and the colour
  // bytes are skipped.
  for (int i = 0; i < count * 4; ++i) {
    quads.xy.push_back(v[i * 4]);
    quads.xy.push_back(v[i * 4 + 1]);
  }
  quads.width = static_cast<float>(stb_easy_font_width(const_cast<char*>(text.c_str())));
  return quads;
}

}  // namespace

void Text(const std::string& text, const glm::mat4& frame, float height, const engine::Color& c) {
  if (text.empty()) return;
  const FontQuads quads = Layout(text);
  const float unit = height / 7.0f;  // a capital is seven font units high
  const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  // Lines are 12 units apart and the last counts only its 7 units of capital height: one line
  // gives y0 = 3.5, two give 9.5.
  const float x0 = -quads.width * 0.5f, y0 = (lines * 12.0f - 5.0f) * 0.5f;
  glPushMatrix();
  glMultMatrixf(glm::value_ptr(frame));
  Color(c);
  glBegin(GL_QUADS);
  for (size_t i = 0; i + 1 < quads.xy.size(); i += 2) {
    glVertex3f((quads.xy[i] + x0) * unit, (y0 - quads.xy[i + 1]) * unit, 0.0f);
  }
  glEnd();
  glPopMatrix();
}

void ScreenText(const std::string& text, float x, float y, float scale, const engine::Color& c) {
  const FontQuads quads = Layout(text);
  Color(c);
  glBegin(GL_QUADS);
  for (size_t i = 0; i + 1 < quads.xy.size(); i += 2) {
    glVertex2f(x + quads.xy[i] * scale, y + quads.xy[i + 1] * scale);
  }
  glEnd();
}

}  // namespace viewer::gl

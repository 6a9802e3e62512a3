#include "screen_layer.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace viewer {

// A dark see-through box behind text, so that it reads over any scene.
void Backdrop(float x0, float y0, float x1, float y1, float alpha) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.05f, 0.06f, 0.07f, alpha);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glDisable(GL_BLEND);
}

// The labels that fit their panel, each clear of those drawn before it: the image's name of a
// panel the picture shows large enough to read it on.
void DrawPanelLabels(const std::vector<PanelLabel>& labels, const OrbitCamera& camera,
                     glm::ivec2 size, TextPainter& painter) {
  std::vector<glm::vec4> taken;
  for (const PanelLabel& label : labels) {
    const float h = painter.ScreenLineHeight(label.large);
    bool a = false, b = false, c = false;
    const glm::vec2 at = camera.Project(label.centre, size, &a);
    const float across =
        glm::distance(camera.Project(label.left, size, &b), camera.Project(label.right, size, &c));
    const float w = painter.ScreenWidth(label.text, label.large);
    if (!a || !b || !c || across < 0.55f * w) continue;  // may run a little past its sides
    const glm::vec4 box(at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2);
    const bool clear = std::none_of(taken.begin(), taken.end(), [&](const glm::vec4& t) {
      return box.x < t.z && t.x < box.z && box.y < t.w && t.y < box.w;
    });
    if (!clear) continue;
    taken.push_back(box);
    painter.Screen(label.text, box.x, box.y, label.color, label.large);
  }
}

// Labels beside their points, and the caption along the bottom.
void DrawTexts(const DrawList& list, const OrbitCamera& camera, glm::ivec2 size,
               TextPainter& painter) {
  for (const DrawList::Label& label : list.labels()) {
    bool inFront = false;
    const glm::vec2 at = camera.Project(label.at, size, &inFront);
    if (!inFront) continue;
    const float w = painter.ScreenWidth(label.text), h = painter.ScreenLineHeight();
    const float x = std::clamp(at.x + 10.0f, 2.0f, static_cast<float>(size.x) - w - 10.0f);
    const float y = std::clamp(at.y - h - 8.0f, 2.0f, static_cast<float>(size.y) - h - 4.0f);
    Backdrop(x - 4, y - 1, x + w + 4, y + h + 1);
    painter.Screen(label.text, x, y, label.color);
  }
  if (list.caption().empty()) return;
  float height = 10;
  for (size_t i = 0; i < list.caption().size(); ++i) height += painter.ScreenLineHeight(i == 0) + 2;
  float y = static_cast<float>(size.y) - height;
  Backdrop(0, y - 4, static_cast<float>(size.x), static_cast<float>(size.y), 0.78f);
  for (size_t i = 0; i < list.caption().size(); ++i) {
    const bool first = i == 0;
    painter.Screen(list.caption()[i], 14, y,
                   first ? engine::Color(1, 1, 1, 1) : engine::Color(0.85f, 0.87f, 0.9f, 1), first);
    y += painter.ScreenLineHeight(first) + 2;
  }
}

}  // namespace viewer

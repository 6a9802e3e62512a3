// What is drawn over the scene in window pixels: panels' names over their panels, labels
// beside world points, the caption along the bottom, each on a dark box where it may stand over
// anything.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/color.h"
#include "text_font.h"
#include "viewer/draw_list.h"
#include "viewer/orbit_camera.h"

namespace viewer {

// A panel's name, shown in window pixels over its centre where the panel is wide enough.
struct PanelLabel {
  glm::vec3 centre, left, right;  // world points: the centre, the middles of the side edges
  std::string text;
  engine::Color color;
  bool large = false;
};

// The projection must be the pixel ortho of `size` (origin top left).
void DrawPanelLabels(const std::vector<PanelLabel>& labels, const OrbitCamera& camera,
                     glm::ivec2 size, TextPainter& painter);
void DrawTexts(const DrawList& list, const OrbitCamera& camera, glm::ivec2 size,
               TextPainter& painter);
// A dark see-through box behind text, so that it reads over any scene.
void Backdrop(float x0, float y0, float x1, float y1, float alpha = 0.72f);

}  // namespace viewer

// Pixel checks on the viewer's pictures: the background, and a colour near a projected point.
#pragma once

#include <glm/glm.hpp>

#include "engine/color.h"
#include "viewer/image.h"
#include "viewer/scene_renderer.h"

namespace view_test {

inline bool IsBackground(glm::ivec3 pixel) {
  const glm::ivec3 bg(glm::round(glm::vec3(viewer::kBackground) * 255.0f));
  const glm::ivec3 d = glm::abs(pixel - bg);
  return d.x <= 3 && d.y <= 3 && d.z <= 3;
}

// A pixel of `colour` within a few pixels of `at`.
inline bool ColourNear(const viewer::Image& shot, glm::ivec2 at, const engine::Color& colour) {
  const glm::ivec3 want(glm::round(glm::vec3(colour) * 255.0f));
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const glm::ivec3 d = glm::abs(shot.At(at.x + dx, at.y + dy) - want);
      if (d.x <= 12 && d.y <= 12 && d.z <= 12) return true;
    }
  }
  return false;
}

}  // namespace view_test

// Pixel checks on the viewer's pictures: the background, and a colour near a projected point.
#pragma once

#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "engine/color.h"
#include "viewer/image.h"
#include "viewer/orbit_camera.h"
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

// A pixel within a few pixels of `at` showing `colour` under some light: each channel the
// colour's times one shade between dark and full.
inline bool ShadedColourNear(const viewer::Image& shot, glm::ivec2 at,
                             const engine::Color& colour) {
  const glm::vec3 want = glm::vec3(colour) * 255.0f;
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const glm::vec3 p(shot.At(at.x + dx, at.y + dy));
      const float shade = glm::dot(p, want) / glm::dot(want, want);
      if (shade < 0.3f || shade > 1.05f) continue;
      const glm::vec3 d = glm::abs(p - want * shade);
      if (d.x <= 14 && d.y <= 14 && d.z <= 14) return true;
    }
  }
  return false;
}

// How many pixels of two pictures of one size differ by more than `tolerance` in a channel
// (all of them when the sizes differ).
inline int PixelsApart(const viewer::Image& a, const viewer::Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int apart = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const glm::ivec3 d = glm::abs(a.At(x, y) - b.At(x, y));
      if (d.x > tolerance || d.y > tolerance || d.z > tolerance) ++apart;
    }
  }
  return apart;
}

// Where `world` lands in a picture of `size` taken by `camera`; it must be in front of it.
inline glm::ivec2 Project(const viewer::OrbitCamera& camera, glm::vec3 world, glm::ivec2 size) {
  bool inFront = false;
  const glm::vec2 p = camera.Project(world, size, &inFront);
  EXPECT_TRUE(inFront);
  return glm::ivec2(p);
}

// Where `world` lands in a window whose scene is drawn in `area` (x, y, width, height).
inline glm::ivec2 ProjectIn(const viewer::OrbitCamera& camera, glm::vec3 world, glm::ivec4 area) {
  return Project(camera, world, {area.z, area.w}) + glm::ivec2(area.x, area.y);
}

}  // namespace view_test

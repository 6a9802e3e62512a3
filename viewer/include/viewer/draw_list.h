// Shapes added to a view besides what the engine's scene holds: lines, points and skeletons,
// in world space. Annotators fill one per drawn frame.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/color.h"
#include "engine/transform.h"

namespace viewer {

class DrawList {
 public:
  struct Line {
    glm::vec3 from, to;
    engine::Color color;
    float width;  // pixels
  };
  struct Point {
    glm::vec3 at;
    engine::Color color;
    float size;  // pixels
  };

  void AddLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color,
               float width = 1.0f);
  void AddPoint(const glm::vec3& at, const engine::Color& color, float size = 5.0f);
  // A line from every active transform under `root` (itself included) to each active child,
  // and a point at each joint: a skeleton drawn from its joint objects.
  void AddBones(const engine::Transform& root, const engine::Color& color, float width = 3.0f);
  // The twelve edges of a box of `size` around `center` in the space of `toWorld`.
  void AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size,
              const engine::Color& color, float width = 1.5f);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Point>& points() const { return points_; }
  void Clear();

 private:
  std::vector<Line> lines_;
  std::vector<Point> points_;
};

}  // namespace viewer

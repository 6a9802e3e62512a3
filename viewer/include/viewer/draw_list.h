// Shapes added to a view besides what the engine's scene holds, in world space: lines, points,
// solid shaded capsules, balls and slabs (hands are drawn from these), labels at world points
// and a caption. Annotators fill one per drawn frame.
#pragma once

#include <string>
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
  struct Capsule {
    glm::vec3 from, to;
    float radius;  // metres
    engine::Color color;
  };
  struct Ball {
    glm::vec3 at;
    float radius;
    engine::Color color;
  };
  // A convex polygon (or one seen whole from its centre) given a thickness along `normal`.
  struct Slab {
    std::vector<glm::vec3> outline;
    glm::vec3 normal;
    float thickness;
    engine::Color color;
  };
  // Text in window pixels beside a world point, on a dark box so it reads over anything.
  struct Label {
    glm::vec3 at;
    std::string text;
    engine::Color color;
  };
  // A circle facing the camera around a world point (an item's outline), `width` pixels wide.
  struct Ring {
    glm::vec3 at;
    float radius;
    engine::Color color;
    float width;
  };

  void AddLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color,
               float width = 1.0f);
  void AddPoint(const glm::vec3& at, const engine::Color& color, float size = 5.0f);
  // A line through the points in order.
  void AddPath(const std::vector<glm::vec3>& points, const engine::Color& color,
               float width = 2.0f);
  void AddCapsule(const glm::vec3& from, const glm::vec3& to, float radius,
                  const engine::Color& color);
  void AddBall(const glm::vec3& at, float radius, const engine::Color& color);
  void AddSlab(std::vector<glm::vec3> outline, const glm::vec3& normal, float thickness,
               const engine::Color& color);
  void AddLabel(const glm::vec3& at, std::string text, const engine::Color& color);
  void AddRing(const glm::vec3& at, float radius, const engine::Color& color, float width = 2.5f);
  // Lines shown along the bottom of the picture (the first one larger).
  void AddCaption(std::vector<std::string> lines) { caption_ = std::move(lines); }
  // A line from every active transform under `root` (itself included) to each active child,
  // and a point at each joint: a skeleton drawn from its joint objects.
  void AddBones(const engine::Transform& root, const engine::Color& color, float width = 3.0f);
  // The twelve edges of a box of `size` around `center` in the space of `toWorld`.
  void AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size,
              const engine::Color& color, float width = 1.5f);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Point>& points() const { return points_; }
  const std::vector<Capsule>& capsules() const { return capsules_; }
  const std::vector<Ball>& balls() const { return balls_; }
  const std::vector<Slab>& slabs() const { return slabs_; }
  const std::vector<Label>& labels() const { return labels_; }
  const std::vector<Ring>& rings() const { return rings_; }
  const std::vector<std::string>& caption() const { return caption_; }
  void Clear();

 private:
  std::vector<Line> lines_;
  std::vector<Point> points_;
  std::vector<Capsule> capsules_;
  std::vector<Ball> balls_;
  std::vector<Slab> slabs_;
  std::vector<Label> labels_;
  std::vector<Ring> rings_;
  std::vector<std::string> caption_;
};

}  // namespace viewer

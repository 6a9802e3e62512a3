/*
 * Collects shapes into one vector per kind, in the order they were added, for a renderer to read
 * back through the const accessors. Paths, bones and boxes have no storage of their own: they are
 * broken down into plain lines and points here. Nothing is drawn or checked at this stage, and
 * shapes pile up until Clear.
 */
#include "viewer/draw_list.h"

#include "engine/game_object.h"

namespace viewer {

void DrawList::AddLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color,
                       float width) {
  lines_.push_back({from, to, color, width});
}

void DrawList::AddPoint(const glm::vec3& at, const engine::Color& color, float size) {
  points_.push_back({at, color, size});
}

void DrawList::AddPath(const std::vector<glm::vec3>& points, const engine::Color& color,
                       float width) {
  // Starting at 1 makes an empty or single-point path add nothing.
  for (size_t i = 1; i < points.size(); ++i) AddLine(points[i - 1], points[i], color, width);
}

void DrawList::AddCapsule(const glm::vec3& from, const glm::vec3& to, float radius,
                          const engine::Color& color) {
  capsules_.push_back({from, to, radius, color});
}

void DrawList::AddBall(const glm::vec3& at, float radius, const engine::Color& color) {
  balls_.push_back({at, radius, color});
}

void DrawList::AddSlab(std::vector<glm::vec3> outline, const glm::vec3& normal, float thickness,
                       const engine::Color& color) {
  slabs_.push_back({std::move(outline), normal, thickness, color});
}

void DrawList::AddLabel(const glm::vec3& at, std::string text, const engine::Color& color) {
  labels_.push_back({at, std::move(text), color});
}

void DrawList::AddRing(const glm::vec3& at, float radius, const engine::Color& color, float width) {
  rings_.push_back({at, radius, color, width});
}

// Walks the hierarchy depth first, each call adding its own joint's point and the lines to its
// children. An inactive object ends the walk there, so its whole subtree is left out.
void DrawList::AddBones(const engine::Transform& root, const engine::Color& color, float width) {
  if (!root.gameObject().activeInHierarchy()) return;
  const glm::vec3 from = root.position();
  // Three pixels wider than the bones, so the joint stands out from the lines meeting at it.
  AddPoint(from, color, width + 3.0f);
  for (int i = 0; i < root.childCount(); ++i) {
    const engine::Transform* child = root.GetChild(i);
    if (child == nullptr || !child->gameObject().activeInHierarchy()) continue;
    AddLine(from, child->position(), color, width);
    AddBones(*child, color, width);
  }
}

void DrawList::AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size,
                      const engine::Color& color, float width) {
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5 (binary 101) is at +x,
    // -y, +z.
    const glm::vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    corners[i] = glm::vec3(toWorld * glm::vec4(center + sign * size, 1.0f));
  }
  // Corners that differ in one bit share an edge.
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Only from the corner where the bit is clear, so each edge is added once: 8 * 3 / 2 = 12
      // lines.
      if ((i & bit) == 0) AddLine(corners[i], corners[i | bit], color, width);
    }
  }
}

void DrawList::Clear() {
  lines_.clear();
  points_.clear();
  capsules_.clear();
  balls_.clear();
  slabs_.clear();
  labels_.clear();
  rings_.clear();
  caption_.clear();
}

}  // namespace viewer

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

void DrawList::AddBones(const engine::Transform& root, const engine::Color& color, float width) {
  if (!root.gameObject().activeInHierarchy()) return;
  const glm::vec3 from = root.position();
  AddPoint(from, color, width + 3.0f);
  for (int i = 0; i < root.childCount(); ++i) {
    const engine::Transform* child = root.GetChild(i);
    if (child == nullptr || !child->gameObject().activeInHierarchy()) continue;
    AddLine(from, child->position(), color, width);
    AddBones(*child, color, width);
  }
}

void DrawList::Clear() {
  lines_.clear();
  points_.clear();
}

}  // namespace viewer

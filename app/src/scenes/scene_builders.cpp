/*
 * Creates named objects under an optional parent and fits them with a sprite or a box collider, so
 * that the scene code places its parts in one uniform way.
 */
#include "app/scenes/scene_builders.h"

#include "engine/physics/box_collider.h"
#include "engine/sprite_renderer.h"

namespace kova_app {

engine::GameObject& MakeNode(engine::World& world, engine::Transform* parent,
                             const std::string& name, glm::vec3 localPosition) {
  engine::GameObject& object = world.CreateObject(name, parent);
  object.transform().SetLocalPosition(localPosition);
  return object;
}

engine::GameObject& MakePanel(engine::World& world, engine::Transform* parent,
                              const std::string& name, glm::vec3 localPosition, glm::vec3 size,
                              const std::string& image) {
  engine::GameObject& panel = MakeNode(world, parent, name, localPosition);
  panel.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{image};
  // The size becomes the local scale, so children of a panel are stretched with it, and a width of
  // 0 leaves nothing to see until the scale changes.
  panel.transform().SetLocalScale(size);
  return panel;
}

void AddBox(engine::GameObject& object, glm::vec3 size, bool trigger) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(trigger);
}

}  // namespace kova_app

// Small builders the scenes are made of: panels, gaze buttons, touch volumes and labels.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_interactive_item.h"

namespace kova_app {

// Physics layer of the hand colliders: the one rays ignore, so that the gaze and the pointer
// never stop on the user's own hand.
inline constexpr int kHandLayer = 2;

// An empty object under `parent` at a local position.
engine::GameObject& MakeNode(engine::World& world, engine::Transform* parent,
                             const std::string& name, glm::vec3 localPosition = glm::vec3(0.0f));

// A flat panel showing the named image, scaled to `size` (m), under `parent`.
engine::GameObject& MakePanel(engine::World& world, engine::Transform* parent,
                              const std::string& name, glm::vec3 localPosition, glm::vec3 size,
                              const std::string& image);

// A solid box collider of `size` metres (centred) on `object`.
void AddBox(engine::GameObject& object, glm::vec3 size, bool trigger = false);

// A gaze button: a thin box the gaze ray hits, its interactive item, and the button component B
// wired to the shared radial. The object comes back inactive: set the button's own fields, then
// activate it, so that its enable step sees its references.
template <class B>
B& MakeGazeButton(engine::World& world, engine::Transform* parent, const std::string& name,
                  glm::vec3 localPosition, KOVA::VRInteraction::SelectionRadial* radial,
                  glm::vec3 size = glm::vec3(0.24f, 0.1f, 0.02f)) {
  engine::GameObject& object = MakeNode(world, parent, name, localPosition);
  object.SetActive(false);
  AddBox(object, size);
  auto& item = object.AddComponent<KOVA::VRInteraction::VRInteractiveItem>();
  B& button = object.AddComponent<B>();
  button.m_InteractiveItem = &item;
  button.m_SelectionRadial = radial;
  return button;
}

}  // namespace kova_app

/*
 * Puts a KovaInteractionSceneManager on a new object without a parent and returns a reference to
 * that component for the caller to keep.
 */
#include "app/scenes/scene_switch.h"

#include "app/scenes/scene_builders.h"
#include "interaction_sdk/ui/kova_interaction_scene_manager.h"

namespace kova_app {

engine::Ref<Kova_Interaction_Core::KovaInteractionSceneManager> AddSceneSwitch(
    engine::World& world) {
  engine::GameObject& o = MakeNode(world, nullptr, "KovaInteractionSceneManager");
  return &o.AddComponent<Kova_Interaction_Core::KovaInteractionSceneManager>();
}

}  // namespace kova_app

// Builders of the parts of the scene "TableScene_1".
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "app/scenes/table_scene.h"
#include "engine/color.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace kova_app::detail {

enum class Shape { kBox, kSphere };

struct ItemSpec {
  int32_t id;
  std::string name;
  Shape shape;
  glm::vec3 size;      // box edges, or the sphere's diameter in x
  glm::vec3 position;  // centre
  Kova_Interaction_Core::EObject_Type type = Kova_Interaction_Core::EObject_Type::ECommon;
  bool kinematic = false;
  engine::Color color = engine::colors::kWhite;
};

// An item as the hands expect it, appended to scene.items: a body, the solid collider with the
// item collider on "KovaObjectGrasp", and the touch trigger on a child on "KovaObjectTrigger".
void BuildItem(engine::World& world, const TableSceneOptions& options, const ItemSpec& spec,
               TableScene& scene);

// A table whose top face is centred at `topCentre`, on "KovaPlane" with its marker.
engine::GameObject& BuildTable(engine::World& world, const std::string& name,
                               const glm::vec3& topCentre);
// The cubes, the ball, the flat box and the button on the first table.
void BuildTableItems(engine::World& world, const TableSceneOptions& options, TableScene& scene);
// `count` 5 cm cubes in rows on the table at `topCentre`, ids from `firstId`.
void BuildCubeRow(engine::World& world, const TableSceneOptions& options,
                  const glm::vec3& topCentre, int32_t firstId, int count, TableScene& scene);
// The driven hand model alone (hand-pose component, no interaction parts).
Kova_Interaction_Core::InteractionHandRig BuildBareHandRig(engine::World& world, KOVA::Hand side,
                                                           const KOVA::HandRigOptions& options);

}  // namespace kova_app::detail

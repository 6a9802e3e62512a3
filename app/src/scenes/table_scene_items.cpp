/*
 * Makes the tables, the items on them and the plain hand rig used without interaction. The item
 * tables and rows end in BuildItem, which turns an ItemSpec into a body with a solid collider and,
 * with interaction on, a slightly larger trigger on a child object plus the interaction
 * components. Each finished item is appended to scene.items with its id. Positions are worked out
 * from the centre of a table's top surface, so heights are half an item's height above it.
 */
#include <string>

#include "app/scenes/scene_builders.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/renderer.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/movement/kova_plane.h"
#include "scenes/table_scene_parts.h"

namespace kova_app::detail {

using namespace Kova_Interaction_Core;

namespace {

// Width, thickness and depth. BuildTable takes half the thickness and the placing of the flat box
// takes half the depth from here.
constexpr glm::vec3 kTableSize{1.2f, 0.05f, 0.6f};
// The touch trigger reaches this far beyond the solid on every side, so that a resting item's
// trigger overlaps the table it stands on.
constexpr float kTriggerMargin = 0.004f;

}  // namespace

// The item finds its collider on its own object when it wakes. Without interaction the same
// body and solid, nothing else.
void BuildItem(engine::World& world, const TableSceneOptions& options, const ItemSpec& spec,
               TableScene& scene) {
  engine::GameObject& root = MakeNode(world, nullptr, spec.name, spec.position);
  root.SetActive(false);
  root.SetLayer(Kova_Interaction_Const::ObjectGrasp());
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(0.1f);
  // A kinematic item is not moved by forces or gravity; among the items on the first table this
  // holds for the button.
  body.SetIsKinematic(spec.kinematic);

  // Solid and body share the root object. The trigger goes on a child because it needs a layer of
  // its own.
  engine::GameObject& solid = root;
  auto& renderer = solid.AddComponent<engine::Renderer>();
  renderer.mesh = spec.shape == Shape::kBox ? "Cube" : "Sphere";
  renderer.material.color = spec.color;
  // Stays null without interaction, and the collider code below tests for that.
  engine::GameObject* trigger = nullptr;
  if (options.interaction) {
    trigger = &MakeNode(world, &solid.transform(), "Trigger");
    trigger->SetLayer(Kova_Interaction_Const::ObjectTriggerLayer());
  }
  if (spec.shape == Shape::kBox) {
    solid.AddComponent<engine::BoxCollider>().SetSize(spec.size);
    if (trigger != nullptr) {
      auto& box = trigger->AddComponent<engine::BoxCollider>();
      // The margin counts on both sides, so it is added twice to a box: a 0.05 cube gets a 0.058
      // trigger.
      box.SetSize(spec.size + glm::vec3(2.f * kTriggerMargin));
      box.SetIsTrigger(true);
    }
  } else {
    // A sphere takes size.x as its diameter and ignores y and z. The ball's 0.05 gives a radius of
    // 0.025, and 0.029 for its trigger.
    solid.AddComponent<engine::SphereCollider>().SetRadius(0.5f * spec.size.x);
    if (trigger != nullptr) {
      auto& sphere = trigger->AddComponent<engine::SphereCollider>();
      sphere.SetRadius(0.5f * spec.size.x + kTriggerMargin);
      sphere.SetIsTrigger(true);
    }
  }

  Kova_Glove_Interaction_Item* item = nullptr;
  if (options.interaction) {
    solid.AddComponent<Kova_Interaction_Item_Collider>();
    // The trigger exists here because the same option created it above.
    trigger->AddComponent<Kova_Glove_Interaction_Item_Trigger>();
    root.AddComponent<Kova_Object_Property>();
    item = &root.AddComponent<Kova_Glove_Interaction_Item>();
    // Id and type are set while the root is still off, so they are in place when the item wakes.
    item->idObject = spec.id;
    item->mObjectType = spec.type;
  }
  root.SetActive(true);
  // Without interaction the entry has a null item but still a valid object, so lookups by id can
  // find the object.
  scene.items.push_back({spec.id, &root, item});
}

engine::GameObject& BuildTable(engine::World& world, const std::string& name,
                               const glm::vec3& topCentre) {
  // The caller names the centre of the top surface, while the box is placed by its middle, so it
  // goes down by half its thickness, 0.025.
  engine::GameObject& table =
      MakeNode(world, nullptr, name, topCentre - glm::vec3(0.f, 0.5f * kTableSize.y, 0.f));
  table.SetLayer(Kova_Interaction_Const::PlaneLayer());
  table.AddComponent<engine::BoxCollider>().SetSize(kTableSize);
  table.AddComponent<engine::Renderer>().mesh = "Cube";
  table.AddComponent<Kova_Plane>();
  return table;
}

void BuildTableItems(engine::World& world, const TableSceneOptions& options, TableScene& scene) {
  const float top = kTableCentre.y;
  const float z = kTableCentre.z - 0.05f;
  // Each y is the table top plus half the item's height, so items start resting on it: Cube6 is
  // 0.06 high and sits at top + 0.03. The flat box has its middle 0.02 inside the near edge and is
  // 0.12 long, so 0.06 - 0.02 = 0.04 of it hangs over.
  const ItemSpec specs[] = {
      {kCube4, "Cube4", Shape::kBox, glm::vec3(0.04f), {-0.24f, top + 0.02f, z}},
      {kCube5, "Cube5", Shape::kBox, glm::vec3(0.05f), {-0.08f, top + 0.025f, z}},
      {kCube6, "Cube6", Shape::kBox, glm::vec3(0.06f), {0.08f, top + 0.03f, z}},
      {kBall, "Ball", Shape::kSphere, glm::vec3(0.05f), {0.24f, top + 0.025f, z}},
      // Over the table's near edge by a third of its length, so a hand can get under it.
      {kFlatBox,
       "FlatBox",
       Shape::kBox,
       {0.08f, 0.02f, 0.12f},
       {-0.16f, top + 0.01f, kTableCentre.z - 0.5f * kTableSize.z + 0.02f}},
      {kButton,
       "Button",
       Shape::kBox,
       {0.04f, 0.02f, 0.04f},
       {0.16f, top + 0.01f, z + 0.2f},
       EObject_Type::EButton,
       true,
       engine::colors::kRed},
  };
  for (const ItemSpec& spec : specs) BuildItem(world, options, spec, scene);
}

void BuildCubeRow(engine::World& world, const TableSceneOptions& options,
                  const glm::vec3& topCentre, int32_t firstId, int count, TableScene& scene) {
  // Cubes stand 0.11 apart, ten to a row: i = 0 is at x = -0.5 and i = 9 at 0.49, which with half
  // a cube still fits the half width of 0.6. From i = 10 on, a new row starts 0.12 further back.
  // Ids and names both run on from firstId, so callers must hand out ranges that do not overlap.
  for (int i = 0; i < count; ++i) {
    const glm::vec3 at =
        topCentre + glm::vec3(-0.5f + 0.11f * float(i % 10), 0.025f, -0.2f + 0.12f * float(i / 10));
    BuildItem(
        world, options,
        {firstId + i, "Cube" + std::to_string(firstId + i), Shape::kBox, glm::vec3(0.05f), at},
        scene);
  }
}

// Fills in the model and the glove pose and leaves the other members of the rig at their defaults.
// The root is off while the pose is added and comes back switched on.
InteractionHandRig BuildBareHandRig(engine::World& world, KOVA::Hand side,
                                    const KOVA::HandRigOptions& options) {
  InteractionHandRig r;
  r.model = KOVA::BuildHandRig(world, side, options);
  engine::GameObject& root = *r.model.root;
  root.SetActive(false);
  r.pose = AddGlovePose(root, side);
  root.SetActive(true);
  return r;
}

}  // namespace kova_app::detail

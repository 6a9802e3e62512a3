#include "app/scenarios/table_controls.h"

#include <string>

#include <glm/gtx/quaternion.hpp>

#include "app/scenes/scene_builders.h"
#include "app/scenes/scene_switch.h"
#include "app/scenes/table_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/renderer.h"
#include "engine/ui_image.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/facade/kova_button_reset.h"
#include "interaction_sdk/facade/kova_interface_button.h"
#include "interaction_sdk/facade/kova_interface_hand.h"
#include "interaction_sdk/facade/kova_interface_object.h"
#include "interaction_sdk/facade/kova_interface_object_manager.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/items/simple/kova_glove_interaction_simple_item.h"
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"
#include "interaction_sdk/ui/kova_ui_button.h"
#include "interaction_sdk/ui/ray_collider.h"
#include "interaction_sdk/ui/ray_line.h"
#include "interaction_sdk/ui/ray_point.h"
#include "scenes/table_scene_parts.h"

namespace kova_app {

using namespace Kova_Interaction_Core;
using namespace Kova_Interaction_Interface;

namespace {

constexpr float kSimpleEdge = 0.04f;  // m
constexpr engine::Color kPanelColor{0.15f, 0.15f, 0.2f, 1.f};
constexpr engine::Color kPanelButtonColor{0.3f, 0.5f, 0.9f, 1.f};

// A 4 cm simple cube resting on the table: a dynamic body with its coloured box and simple
// item collider on the same object.
Kova_Glove_Interaction_Simple_Item& BuildSimpleCube(engine::World& world, int32_t id,
                                                    const glm::vec3& at, engine::Color color) {
  engine::GameObject& o = MakeNode(world, nullptr, "SimpleCube" + std::to_string(id), at);
  o.SetActive(false);
  o.SetLayer(Kova_Interaction_Const::ObjectGrasp());
  o.AddComponent<engine::Rigidbody>().SetMass(0.1f);
  o.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(kSimpleEdge));
  auto& renderer = o.AddComponent<engine::Renderer>();
  renderer.mesh = "Cube";
  renderer.material.color = color;
  o.AddComponent<Kova_Interaction_Item_Simple_Collider>();
  o.AddComponent<Kova_Simple_Object_Property>();
  auto& item = o.AddComponent<Kova_Glove_Interaction_Simple_Item>();
  item.idObject = id;
  o.AddComponent<Kova_Interface_Simple_Object>();
  o.SetActive(true);
  return item;
}

// A pad floating just above the table top that resets every object when a hand touches it.
// Its kinematic body makes the engine report the hand's colliders entering it; it stays clear
// of the table so that the table does not count as a touch.
Kova_Button_Reset& BuildResetPad(engine::World& world, const glm::vec3& at) {
  engine::GameObject& pad = MakeNode(world, nullptr, "ResetPad", at);
  pad.SetActive(false);
  pad.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  AddBox(pad, {0.06f, 0.01f, 0.06f}, true);
  auto& renderer = pad.AddComponent<engine::Renderer>();
  renderer.mesh = "Cube";
  renderer.material.color = {0.9f, 0.5f, 0.1f, 1.f};
  auto& reset = pad.AddComponent<Kova_Button_Reset>();
  pad.SetActive(true);
  return reset;
}

// A flat panel facing the user behind the table, with three ray buttons just in front of it.
void BuildRayPanel(engine::World& world, TableControls& controls) {
  engine::GameObject& panel =
      MakeNode(world, nullptr, "RayPanel", kTableCentre + glm::vec3(0.f, 0.3f, 0.42f));
  AddBox(panel, {0.5f, 0.25f, 0.01f});
  panel.AddComponent<engine::UIImage>().material.color = kPanelColor;
  panel.AddComponent<KovaUIBase>();
  controls.panel = &panel;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& b = MakeNode(world, &panel.transform(), "RayButton" + std::to_string(i + 1),
                                     {-0.15f + 0.15f * float(i), 0.f, -0.011f});
    AddBox(b, {0.1f, 0.08f, 0.01f});
    b.AddComponent<engine::UIImage>().material.color = kPanelButtonColor;
    controls.panelButtons.emplace_back(&b.AddComponent<KovaUIButton>());
  }
}

// The ray on the index fingertip, cast along the finger (the bones' local +z), with its line
// and ring marker.
engine::Ref<RayCollider> BuildIndexRay(engine::World& world, const InteractionHandRig& rig) {
  Kova_Glove_Interaction_Finger* index = rig.fingers[1].get();
  engine::Transform* tip = index != nullptr ? index->Joint(4) : nullptr;
  if (tip == nullptr) return {};
  engine::GameObject& ray = MakeNode(world, tip, "IndexRay");
  ray.SetActive(false);
  ray.transform().SetLocalRotation(glm::rotation(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)));
  engine::GameObject& line = MakeNode(world, &ray.transform(), "RayLine");
  auto& lineRenderer = line.AddComponent<engine::Renderer>();
  lineRenderer.mesh = "Cube";
  line.AddComponent<RayLine>().color = {0.2f, 0.9f, 1.f, 1.f};
  engine::GameObject& point = MakeNode(world, &ray.transform(), "RayPoint");
  point.transform().SetLocalScale(glm::vec3(0.07f));  // the ring is 7 cm across where it rests
  auto& ring = point.AddComponent<engine::UIImage>();
  ring.fillMethod = engine::UIImage::FillMethod::kRadial360;
  point.AddComponent<RayPoint>().m_Selection = &ring;
  auto& collider = ray.AddComponent<RayCollider>();
  collider.mFinger = index;
  // Not the hands' palm, hand and fly volumes: the fly volume reaches past the fingertips, and
  // a ray along a pointing finger would clip it.
  if (const int volume = engine::Physics::NameToLayer("KovaHandVolume"); volume >= 0) {
    collider.layerMask &= ~(1u << volume);
  }
  ray.SetActive(true);
  return &collider;
}

// The facades of the full items: colour feedback, and the button's colour at rest.
void AddItemFacades(TableScene& scene) {
  for (const TableScene::Entry& e : scene.items) {
    engine::GameObject* o = e.object.get();
    Kova_Glove_Interaction_Item* item = e.item.get();
    if (o == nullptr || item == nullptr || o->GetComponent<Kova_Interface_Object_Base>()) continue;
    if (item->mObjectType == EObject_Type::EButton) {
      o->AddComponent<Kova_Interface_Button>();
    } else {
      o->AddComponent<Kova_Interface_Object>();
    }
  }
}

}  // namespace

TableControls BuildTableControls(engine::World& world, const TableSceneOptions& options,
                                 TableScene& scene) {
  TableControls controls;
  const float top = kTableCentre.y;
  engine::GameObject& managers = MakeNode(world, nullptr, "SimpleObjectManager");
  controls.simpleObjects = &managers.AddComponent<Kova_Interaction_Simple_Object_Manager>();
  if (engine::GameObject* objects = scene.objects ? &scene.objects->gameObject() : nullptr) {
    controls.lookup = &objects->AddComponent<Kova_Interface_Object_Manager>();
  }
  const float z = kTableCentre.z - 0.05f;
  controls.simpleItems.emplace_back(&BuildSimpleCube(
      world, kSimpleCubeA, {-0.45f, top + 0.5f * kSimpleEdge, z}, {0.2f, 0.6f, 1.f, 1.f}));
  controls.simpleItems.emplace_back(&BuildSimpleCube(
      world, kSimpleCubeB, {0.45f, top + 0.5f * kSimpleEdge, z}, {1.f, 0.6f, 0.2f, 1.f}));

  // The clap reset button, a full button item with its facade.
  detail::BuildItem(world, options,
                    {kResetButton,
                     "ResetButton",
                     detail::Shape::kBox,
                     {0.05f, 0.02f, 0.05f},
                     {0.4f, top + 0.01f, z + 0.22f},
                     EObject_Type::EButton,
                     true,
                     {0.6f, 0.6f, 0.6f, 1.f}},
                    scene);
  if (engine::GameObject* button = scene.ItemObject(kResetButton)) {
    controls.resetButton = &button->AddComponent<Kova_Reset_Button>();
  }
  controls.resetPad = &BuildResetPad(world, {-0.42f, top + 0.02f, z + 0.22f});
  AddItemFacades(scene);

  BuildRayPanel(world, controls);
  controls.leftRay = BuildIndexRay(world, scene.leftHand);
  controls.rightRay = BuildIndexRay(world, scene.rightHand);
  if (auto* v = scene.leftVisible.get()) {
    controls.leftHand = &v->gameObject().AddComponent<Kova_Interface_Hand>();
  }
  if (auto* v = scene.rightVisible.get()) {
    controls.rightHand = &v->gameObject().AddComponent<Kova_Interface_Hand>();
  }
  controls.sceneSwitch = AddSceneSwitch(world);
  return controls;
}

}  // namespace kova_app

/*
 * Builds the table scene: a session host, tables with items, two glove-driven hands and, with
 * interaction on, the managers, visible hands and controls. BuildTableScene fixes the order:
 * layers and states first, then host, managers, items and hands, and the host is switched on last.
 * Everything made is collected in a TableScene, through which items are later found by id. With
 * interaction off, the same tables and items are built as plain bodies and the hands as bare rigs.
 */
#include "app/scenes/table_scene.h"

#include <algorithm>
#include <string>

#include "app/scenes/scene_builders.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/pose_provider.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/files/out_log.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/kova_hand_bind.h"
#include "interaction_sdk/constants/interaction_layers.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/hand/visible_hand_rig.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/movement/kova_plane.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "scenes/table_scene_parts.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

// Walks the list and returns the first entry with this id. Null has two meanings: no such id, or
// an item built without interaction, which has an object but no item component. ItemObject tells
// the two apart.
Kova_Glove_Interaction_Item* TableScene::Item(int32_t id) const {
  for (const Entry& e : items)
    if (e.id == id) return e.item.get();
  return nullptr;
}

// Also finds items built without interaction, since each entry records its object.
engine::GameObject* TableScene::ItemObject(int32_t id) const {
  for (const Entry& e : items)
    if (e.id == id) return e.object.get();
  return nullptr;
}

namespace {

// The host survives scene loads: when "Calibration" ran first its host is still there and
// keeps the session; otherwise this scene makes one.
void FindOrMakeHost(engine::World& world, const TableSceneOptions& options, TableScene& scene) {
  // A host that is already there is taken as it is, so options.writeLog has an effect just when a
  // new one is made.
  if (auto* existing = world.FindObjectOfType<KOVA::Kova_Thread_Behaviour>(true)) {
    scene.host = &existing->gameObject();
    scene.hostComponent = existing;
    return;
  }
  engine::GameObject& host = MakeNode(world, nullptr, "KOVA_Manager");
  // A new host is left switched off here; BuildTableScene switches it on once the hands and items
  // exist.
  host.SetActive(false);
  auto& behaviour = host.AddComponent<KOVA::Kova_Thread_Behaviour>(false, true);
  host.AddComponent<KOVA::KOVA_Hand_Bind>();
  if (options.writeLog) host.AddComponent<KOVA::OutLog>();
  scene.host = &host;
  scene.hostComponent = &behaviour;
}

// A glove-driven interaction hand in optical mode: its wrist follows the controller object that
// the pose provider moves, and the controller's pose goes to the glove library.
InteractionHandRig BuildHand(engine::World& world, KOVA::Hand side, bool interaction) {
  KOVA::HandRigOptions rigOptions;
  // Must stay true: the controller is dereferenced below without a check.
  rigOptions.addController = true;
  // Both builders return the same kind of rig, so the rest of the function need not know which one
  // ran.
  InteractionHandRig rig = interaction ? BuildInteractionHandRig(world, side, rigOptions)
                                       : detail::BuildBareHandRig(world, side, rigOptions);
  engine::GameObject& root = *rig.model.root;
  root.SetActive(false);
  engine::GameObject& controller = *rig.model.controller;
  controller.AddComponent<KOVA::KOVA_PicoTrackedDeviceInterface>().handType = side;
  rig.pose->controllerTransform = &controller.transform();
  world.poseProvider().SetTarget(side == KOVA::Hand::LEFT ? engine::TrackedDevice::kLeftController
                                                          : engine::TrackedDevice::kRightController,
                                 &controller);
  root.SetActive(true);
  return rig;
}

// The rendered hand over an interaction hand: its own rigged model copying the driven skeleton
// every frame, with the palm pieces of the lift and the finger and palm boxes that, when solid,
// push and poke the items they touch.
VisibleHandRig AddVisibleHand(engine::World& world, const InteractionHandRig& rig, KOVA::Hand side,
                              bool solid) {
  // The visible hand is given the pose of the driven hand, so that rig has to be built before.
  VisibleHandRig visible = BuildVisibleHandRig(world, side, rig.pose.get());
  // A hand that is not solid keeps its boxes, but they are switched off.
  if (!solid) visible.hand->SetBoxColliderActive(false);
  return visible;
}

}  // namespace

TableScene BuildTableScene(engine::World& world, const TableSceneOptions& options) {
  TableScene scene;
  // Comes before the tables and items, which are put on these layers as they are built.
  NameInteractionLayers();
  if (options.interaction) {
    InstallItemStates();
    InstallHandParts();
  }
  FindOrMakeHost(world, options, scene);

  if (options.interaction) {
    engine::GameObject& managers = MakeNode(world, nullptr, "InteractionManagers");
    scene.interaction = &managers.AddComponent<KovaInteractionManager>();
    scene.objects = &managers.AddComponent<Kova_Interaction_Object_Manager>();
  }

  scene.table = &detail::BuildTable(world, "Table", kTableCentre);
  detail::BuildTableItems(world, options, scene);
  constexpr int kPerTable = 10;
  // Fills tables of up to ten cubes until the extra items run out. With extraItems = 25, t goes
  // from 0 to 2 and the tables get 10, 10 and 5 cubes with ids 100 to 109, 110 to 119 and 120 to
  // 124. Zero builds none.
  for (int t = 0; t * kPerTable < options.extraItems; ++t) {
    // Rows of tables behind the first, three to a row.
    const glm::vec3 centre =
        kTableCentre + glm::vec3(-1.5f + 1.5f * float(t % 3), 0.f, 1.2f + 1.0f * float(t / 3));
    // The first table is plain "Table", so the extra ones count from "Table2". In the offset
    // above, t = 0, 1, 2 stand at x = -1.5, 0 and 1.5, and t = 3 starts a new row 1.0 further
    // back.
    detail::BuildTable(world, "Table" + std::to_string(t + 2), centre);
    detail::BuildCubeRow(world, options, centre, 100 + t * kPerTable,
                         std::min(kPerTable, options.extraItems - t * kPerTable), scene);
  }

  scene.leftHand = BuildHand(world, KOVA::Hand::LEFT, options.interaction);
  scene.rightHand = BuildHand(world, KOVA::Hand::RIGHT, options.interaction);
  if (options.interaction) {
    scene.leftVisibleRig =
        AddVisibleHand(world, scene.leftHand, KOVA::Hand::LEFT, options.solidVisibleHand);
    scene.rightVisibleRig =
        AddVisibleHand(world, scene.rightHand, KOVA::Hand::RIGHT, options.solidVisibleHand);
    scene.leftVisible = scene.leftVisibleRig.hand;
    scene.rightVisible = scene.rightVisibleRig.hand;
    // The controls are given the scene as filled so far, so this comes after the items and hands.
    scene.controls = BuildTableControls(world, options, scene);
  }
  // The last step, so that a new host starts with the whole scene in place. A host carried over
  // from another scene gets the same call.
  if (engine::GameObject* host = scene.host.get()) host->SetActive(true);
  return scene;
}

// The scene is built when the world runs the registered function, not here, so options and
// callback are captured by value. The callback may be empty. The TableScene it receives is a local
// of that function, so the callback has to copy whatever it wants to keep.
void RegisterTableScene(engine::World& world, const TableSceneOptions& options,
                        std::function<void(const TableScene&)> built) {
  world.RegisterScene(kTableSceneName, [options, built](engine::World& w) {
    TableScene scene = BuildTableScene(w, options);
    if (built) built(scene);
  });
}

}  // namespace kova_app

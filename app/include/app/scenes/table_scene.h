// The scene "TableScene_1": a table with things to pick up, and both glove-driven interaction
// hands following the controllers. The user pinches, carries, throws, lifts, slaps, pokes and
// hands the items over.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "app/scenarios/table_controls.h"
#include "engine/ref.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/hand/interaction_hand_rig.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/hand/visible_hand_rig.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"

namespace kova_app {

inline constexpr const char* kTableSceneName = "TableScene_1";

// Ids of the items on the table.
enum TableItemId : int32_t {
  kCube4 = 1,    // 4 cm cube
  kCube5 = 2,    // 5 cm cube
  kCube6 = 3,    // 6 cm cube
  kBall = 4,     // 5 cm ball
  kFlatBox = 5,  // flat box for the upturned hand
  kButton = 6,   // button pressed by a fingertip
};

struct TableSceneOptions {
  bool writeLog = true;     // copy the engine log into the log file (when the scene makes the host)
  bool interaction = true;  // false: the same hands and objects without any interaction component
  int extraItems = 0;       // more 5 cm cubes, ten to a table, on tables beside the first
  // Whether the rendered hands' bone and palm colliders are solid, pushing and poking the items
  // they touch. Off by default: the hands then reach an item through their sensing colliders
  // alone, as the scenario's paths expect (a solid fingertip arriving first pokes a resting item
  // and sets it sliding before the pinch or lift is judged).
  bool solidVisibleHand = false;
};

struct TableScene {
  engine::Ref<engine::GameObject> host;
  engine::Ref<KOVA::Kova_Thread_Behaviour> hostComponent;
  Kova_Interaction_Core::InteractionHandRig leftHand, rightHand;
  // The rendered hands over the interaction hands, and their visible-hand components.
  Kova_Interaction_Core::VisibleHandRig leftVisibleRig, rightVisibleRig;
  engine::Ref<Kova_Interaction_Core::Kova_Hand_Visible_Hand> leftVisible, rightVisible;
  engine::Ref<engine::GameObject> table;
  engine::Ref<Kova_Interaction_Core::KovaInteractionManager> interaction;
  engine::Ref<Kova_Interaction_Core::Kova_Interaction_Object_Manager> objects;
  struct Entry {
    int32_t id;
    engine::Ref<engine::GameObject> object;
    engine::Ref<Kova_Interaction_Core::Kova_Glove_Interaction_Item> item;  // absent without
  };
  // The items (TableItemId, then the extra cubes from 100 on).
  std::vector<Entry> items;
  // Simple items, reset buttons, the ray panel, the facades and the scene switch.
  TableControls controls;

  Kova_Interaction_Core::Kova_Glove_Interaction_Item* Item(int32_t id) const;
  engine::GameObject* ItemObject(int32_t id) const;
  const Kova_Interaction_Core::InteractionHandRig& Hand(KOVA::Hand side) const {
    return side == KOVA::Hand::LEFT ? leftHand : rightHand;
  }
  const Kova_Interaction_Core::VisibleHandRig& VisibleRig(KOVA::Hand side) const {
    return side == KOVA::Hand::LEFT ? leftVisibleRig : rightVisibleRig;
  }
};

// Height of the table top (m) and the centre of its top face.
inline constexpr float kTableTop = 0.75f;
inline constexpr glm::vec3 kTableCentre{0.0f, kTableTop, 0.45f};

TableScene BuildTableScene(engine::World& world, const TableSceneOptions& options = {});

void RegisterTableScene(engine::World& world, const TableSceneOptions& options = {},
                        std::function<void(const TableScene&)> built = {});

}  // namespace kova_app

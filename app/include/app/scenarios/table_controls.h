// What "TableScene_1" offers beside the full items: simple items, the two reset buttons, a flat
// panel of ray buttons that either index finger's ray operates, the facade components on hands
// and items, and the scene switch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ref.h"
#include "engine/world.h"

namespace Kova_Interaction_Core {
class Kova_Glove_Interaction_Simple_Item;
class Kova_Interaction_Simple_Object_Manager;
class KovaInteractionSceneManager;
class KovaUIButton;
class RayCollider;
}  // namespace Kova_Interaction_Core

namespace Kova_Interaction_Interface {
class Kova_Button_Reset;
class Kova_Interface_Hand;
class Kova_Interface_Object_Manager;
class Kova_Reset_Button;
}  // namespace Kova_Interaction_Interface

namespace kova_app {

struct TableScene;
struct TableSceneOptions;

// Ids of the controls' items: the clap reset button is a full item; the simple items are
// configured with positive ids and registered, and reported, under their negatives.
inline constexpr int32_t kResetButton = 7;
inline constexpr int32_t kSimpleCubeA = 11;
inline constexpr int32_t kSimpleCubeB = 12;

struct TableControls {
  engine::Ref<Kova_Interaction_Core::Kova_Interaction_Simple_Object_Manager> simpleObjects;
  std::vector<engine::Ref<Kova_Interaction_Core::Kova_Glove_Interaction_Simple_Item>> simpleItems;
  engine::Ref<Kova_Interaction_Interface::Kova_Interface_Object_Manager> lookup;
  engine::Ref<Kova_Interaction_Interface::Kova_Reset_Button> resetButton;  // a clap resets
  engine::Ref<Kova_Interaction_Interface::Kova_Button_Reset> resetPad;     // a touch resets
  engine::Ref<engine::GameObject> panel;
  std::vector<engine::Ref<Kova_Interaction_Core::KovaUIButton>> panelButtons;
  engine::Ref<Kova_Interaction_Core::RayCollider> leftRay, rightRay;
  engine::Ref<Kova_Interaction_Interface::Kova_Interface_Hand> leftHand, rightHand;
  engine::Ref<Kova_Interaction_Core::KovaInteractionSceneManager> sceneSwitch;
};

// Builds the controls into a table scene whose table, items and hands exist (with interaction
// on), and puts the facade components on its hands and items.
TableControls BuildTableControls(engine::World& world, const TableSceneOptions& options,
                                 TableScene& scene);

}  // namespace kova_app

#pragma once
// A rendered hand model that follows a glove-driven hand: a second rigged model with the
// visible hand on its root, a visible finger on each finger's first joint, a solid collider on
// every finger bone (on "KovaOtherFingerTail"; the thumb's first bone has none), the palm piece
// with its box (on "KovaOtherFingerOther") and the palm-move piece under the hand bone.
// The solid boxes are those of the interaction hand's sensing colliders (interaction_hand_rig.h)
// made 1.5 mm smaller on every side: the interaction hand judges a pinch or a lift before the
// rendered hand's surface reaches the item.

#include <array>

#include "engine/ref.h"
#include "engine/world.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace Kova_Interaction_Core {

class Kova_Hand_Collider_Visible_Finger;
class Kova_Hand_Palm;
class Kova_Hand_Visible_Finger;
class Kova_Hand_Visible_Hand;

struct VisibleHandRig {
  KOVA::HandRig model;
  engine::Ref<Kova_Hand_Visible_Hand> hand;
  std::array<engine::Ref<Kova_Hand_Visible_Finger>, 5> fingers;  // thumb .. pinky
  // [finger][bone - 1]; the thumb's bone 1 has none.
  std::array<std::array<engine::Ref<Kova_Hand_Collider_Visible_Finger>, 4>, 5> colliders;
  engine::Ref<Kova_Hand_Palm> palm;
};

// Builds the model (bone names "Visible_Left..." / "Visible_Right...") following `driven`.
VisibleHandRig BuildVisibleHandRig(engine::World& world, KOVA::Hand side,
                                   KOVA::KOVA_InertiaInstance* driven);

}  // namespace Kova_Interaction_Core

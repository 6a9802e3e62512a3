#pragma once
// One call builds a glove-driven hand ready for interaction: the rigged hand model with its
// hand-pose component, the five finger components, a contact collider under every finger joint,
// the palm collider with its anchor (child 0) and placement box (child 1), the hand collider and
// the fly collider, and the interaction hand on the model's root.
//
// Bodies, triggers and layers, chosen so that the engine reports exactly the contacts the
// hand reads:
//  - Every contact collider is a trigger: it senses and never pushes (the visible hand's solid
//    colliders push). A trigger pair reports only when one side has a body, and the finger
//    colliders have none, so they sense items (which have bodies) but neither the table, nor
//    the other hand, nor the visible hand's solid bones that sit inside them. The exception is
//    the thumb: one kinematic body on its finger node lets its third bone sense the index
//    fingertip (colliders of one body never meet, so it does not sense its own bones).
//  - Fingertip colliders (under joint 4, with the tail marker) are on "KovaOtherFingerTail",
//    the other finger colliders on "KovaOtherFingerOther".
//  - The palm, hand and fly colliders each have a kinematic body and sit on the layer
//    "KovaHandVolume", which the builder keeps from meeting itself and the two finger layers:
//    those colliders sense items only, never the hand's own parts.
//  - The palm's placement box (child 1) is a disabled box collider: the lift reads its size and
//    place, it takes no part in contacts.
// Sizes are an adult hand's: a fingertip box of 14 x 10 x 18 mm, a palm pad of 75 x 12 x 75 mm.

#include <array>

#include "engine/ref.h"
#include "engine/world.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Finger;
class Kova_Glove_Collider_Palm;
class Kova_Glove_Hand_Collider;
class Kova_Glove_Hand_Fly_Collider;
class Kova_Glove_Interaction_Finger;
class Kova_Glove_Interaction_Hand;

// The layer of the palm, hand and fly colliders.
inline constexpr int kHandVolumeLayerNumber = 13;  // "KovaHandVolume"

struct InteractionHandRig {
  KOVA::HandRig model;
  engine::Ref<KOVA::KOVA_InertiaInstance> pose;
  engine::Ref<Kova_Glove_Interaction_Hand> hand;
  std::array<engine::Ref<Kova_Glove_Interaction_Finger>, 5> fingers;  // thumb .. pinky
  // [finger][bone - 1]; the thumb's bone 1 has none.
  std::array<std::array<engine::Ref<Kova_Glove_Collider_Finger>, 4>, 5> colliders;
  engine::Ref<Kova_Glove_Collider_Palm> palm;
  engine::Ref<Kova_Glove_Hand_Collider> handCollider;
  engine::Ref<Kova_Glove_Hand_Fly_Collider> flyCollider;

  Kova_Glove_Collider_Finger* Collider(int finger, int bone) const;
};

// The glove-driven pose on a hand model's root, bound to the model's bones by name.
KOVA::KOVA_InertiaInstance& AddGlovePose(engine::GameObject& root, KOVA::Hand side);

// Names the interaction layers (and "KovaHandVolume") and sets the world's layer matrix for
// them, then builds the hand. The hand wakes before this returns.
InteractionHandRig BuildInteractionHandRig(engine::World& world, KOVA::Hand side,
                                           const KOVA::HandRigOptions& options = {});

}  // namespace Kova_Interaction_Core

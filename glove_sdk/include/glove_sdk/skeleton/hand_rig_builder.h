// Builds a rigged hand model from scene objects: the 21 glove bones named prefix + side + bone
// name ("Human_LeftHandIndex2"), plus an unbound tip end under each finger's last bone
// ("Human_LeftHandIndex4"), in the proportions of an adult hand.
//
// Axes, in the hand bone's frame (the rest pose is the open hand a glove reports):
//  - fingers point along +Z, the palm faces -Y, the thumb lies towards +X on a left hand and
//    towards -X on a right hand (the right hand is the left one mirrored in X);
//  - every finger bone bends towards the palm by a positive rotation about its local X axis;
//  - rest rotations carry only the open hand's spread: the thumb turned out by 35 degrees and
//    the metacarpals splayed by a few degrees, as yaw about local Y.
// Hierarchy: root -> ForeArm (at the root, the elbow) -> Hand (the wrist, forearmLength ahead
// along +Z) -> InHand<Finger> -> Hand<Finger>1 -> 2 -> 3 -> tip 4, and Hand -> HandThumb1 -> 2
// -> 3 -> tip HandThumb4. With the root at the world origin and unrotated, a hand bone's local
// pose is its world pose, as the hand-pose component expects in optical mode.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "kova_glove.h"

namespace KOVA {

struct HandRigOptions {
  std::string prefix = "Human_";        // bone-name prefix
  std::string rootName{};               // "" gives "LeftHandRig" / "RightHandRig"
  engine::Transform* parent = nullptr;  // parent of the root; none: a scene root
  float scale = 1.0f;  // uniform factor on every length (1: adult hand, 18 cm wrist to tip)
  float forearmLength = 0.25f;   // metres from the ForeArm bone (elbow) to the wrist
  bool addController = false;    // add a controller object at the wrist under the root
  std::string controllerName{};  // "" gives "LeftController" / "RightController"
};

struct HandRig {
  engine::Ref<engine::GameObject> root;
  std::array<engine::Ref<engine::Transform>, KOVA_GLOVE_BONE_COUNT> bones;  // Bones order
  // Tip ends, thumb to little finger (joint 4 of each finger); no glove bone drives them.
  std::array<engine::Ref<engine::Transform>, 5> tips;
  engine::Ref<engine::GameObject> controller;  // only with addController

  engine::Transform* bone(Bones b) const { return bones[static_cast<size_t>(b)].get(); }
  // The 25 joint nodes of a bone-length fit: palm origin (the hand bone), thumb 1..3 and tip,
  // then per long finger the in-palm bone, 1..3 and tip.
  std::array<engine::Ref<engine::Transform>, 25> FitJoints() const;
};

// Name of a bone node: prefix + "Left"/"Right" + the bone's name ("Human_RightInHandRing").
std::string HandRigBoneName(Hand side, Bones bone, std::string_view prefix = "Human_");

HandRig BuildHandRig(engine::World& world, Hand side, const HandRigOptions& options = {});

}  // namespace KOVA

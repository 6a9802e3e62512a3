#include "interaction_sdk/hand/interaction_hand_rig.h"

#include <string>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "hand/hand_shape.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_markers.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/constants/interaction_layers.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"

namespace Kova_Interaction_Core {

using KOVA::Bones;
using Type = Kova_Glove_Interaction_Finger_Type;

Kova_Glove_Collider_Finger* InteractionHandRig::Collider(int finger, int bone) const {
  if (finger < 0 || finger > 4 || bone < 1 || bone > 4) return nullptr;
  return colliders[size_t(finger)][size_t(bone - 1)].get();
}

namespace {

using hand_shape::FingerShape;
using hand_shape::kFingers;
using hand_shape::kThickness;
using hand_shape::kTipLength;
using hand_shape::kTipReach;

void NameLayersAndMatrix(engine::World& world) {
  NameInteractionLayers();
  if (engine::Physics::NameToLayer("KovaHandVolume") < 0) {
    engine::Physics::SetLayerName(kHandVolumeLayerNumber, "KovaHandVolume");
  }
  const int volume = engine::Physics::NameToLayer("KovaHandVolume");
  engine::Physics::IgnoreLayerCollision(world, volume, volume);
  engine::Physics::IgnoreLayerCollision(world, volume,
                                        engine::Physics::NameToLayer("KovaOtherFingerTail"));
  engine::Physics::IgnoreLayerCollision(world, volume,
                                        engine::Physics::NameToLayer("KovaOtherFingerOther"));
}

engine::BoxCollider& TriggerBox(engine::GameObject& o, const glm::vec3& center,
                                const glm::vec3& size) {
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetCenter(center);
  box.SetSize(size);
  box.SetIsTrigger(true);
  return box;
}

void Kinematic(engine::GameObject& o) {
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
}

// A collider child under `joint`, its box starting at the joint and running `length` along
// the finger (offset back by `back` for the tip).
Kova_Glove_Collider_Finger& FingerCollider(engine::World& world, engine::Transform& joint,
                                           const std::string& name, float back, float length,
                                           float width, int layer, bool tip) {
  engine::GameObject& o = world.CreateObject(name, &joint);
  o.SetLayer(layer);
  TriggerBox(o, {0, 0, length * 0.5f - back}, {width, kThickness, length});
  if (tip) o.AddComponent<Kova_Glove_Collider_Tail_Finger>();
  return o.AddComponent<Kova_Glove_Collider_Finger>();
}

}  // namespace

KOVA::KOVA_InertiaInstance& AddGlovePose(engine::GameObject& root, KOVA::Hand side) {
  auto& pose = root.AddComponent<KOVA::KOVA_InertiaInstance>();
  pose.HandType = side;
  pose.m_Root = &root.transform();
  pose.AutoBindBones(side);
  return pose;
}

InteractionHandRig BuildInteractionHandRig(engine::World& world, KOVA::Hand side,
                                           const KOVA::HandRigOptions& options) {
  NameLayersAndMatrix(world);
  const int tailLayer = engine::Physics::NameToLayer("KovaOtherFingerTail");
  const int otherLayer = engine::Physics::NameToLayer("KovaOtherFingerOther");
  const int volumeLayer = engine::Physics::NameToLayer("KovaHandVolume");
  const float s = options.scale;

  InteractionHandRig r;
  r.model = KOVA::BuildHandRig(world, side, options);
  engine::GameObject& root = *r.model.root;
  // Everything is configured before anything wakes: the interaction hand binds at wake.
  root.SetActive(false);

  r.pose = AddGlovePose(root, side);

  auto& hand = root.AddComponent<Kova_Glove_Interaction_Hand>();
  hand.m_IsLeftHand = side == KOVA::Hand::LEFT;
  hand.PrefixName = options.prefix;
  r.hand = hand;
  Kova_Glove_Interaction_Hand::JointList* lists[5] = {
      &hand.m_ThumbFingerTransforms, &hand.m_IndexFingerTransforms, &hand.m_MiddleFingerTransforms,
      &hand.m_RingFingerTransforms, &hand.m_PinkyFingerTransforms};
  engine::Ref<Kova_Glove_Interaction_Finger>* slots[5] = {&hand.ThumbFinger, &hand.IndexFinger,
                                                          &hand.MiddleFinger, &hand.RingFinger,
                                                          &hand.PinkyFinger};

  for (int f = 0; f < 5; ++f) {
    const FingerShape& shape = kFingers[f];
    const bool thumb = shape.type == Type::EThumb;
    engine::Transform* joints[4] = {
        r.model.bone(shape.joint1), r.model.bone(Bones(int(shape.joint1) + 1)),
        r.model.bone(Bones(int(shape.joint1) + 2)), r.model.tips[size_t(f)].get()};
    // The thumb's component sits on its first joint, a long finger's on the node above it.
    engine::GameObject& node = thumb ? joints[0]->gameObject() : joints[0]->parent()->gameObject();
    auto& finger = node.AddComponent<Kova_Glove_Interaction_Finger>();
    finger.m_finger_type = shape.type;
    // The thumb alone carries a body, so that its third bone senses the index fingertip (a
    // trigger pair needs a body on one side); colliders of one body never meet.
    if (thumb) Kinematic(node);
    r.fingers[size_t(f)] = finger;
    *slots[f] = finger;
    for (int k = 0; k < 4; ++k) lists[f]->emplace_back(joints[k]);

    for (int k = 0; k < 4; ++k) {
      if (thumb && k == 0) continue;  // the thumb's base joint has no contact collider
      const std::string name = joints[k]->gameObject().name() + "_Collider";
      const bool tip = k == 3;
      Kova_Glove_Collider_Finger& c =
          tip ? FingerCollider(world, *joints[k], name, (kTipLength - kTipReach) * s,
                               kTipLength * s, shape.width * s, tailLayer, true)
              : FingerCollider(world, *joints[k], name, 0.0f, shape.lengths[k] * s, shape.width * s,
                               otherLayer, false);
      if (thumb) c.gameObject().AddComponent<Kova_Glove_Collider_Finger_Thumb>();
      r.colliders[size_t(f)][size_t(k)] = c;
    }
  }

  engine::Transform& handBone = *r.model.bone(Bones::Hand);
  // Palm: a pad on the palm side (-y of the hand bone), the anchor at its centre looking down
  // through the palm, the placement box just below it.
  engine::GameObject& palmObject = world.CreateObject("Palm", &handBone);
  palmObject.SetLayer(volumeLayer);
  const float* centre = hand_shape::kPalmCentre;
  const float* size = hand_shape::kPalmSize;
  palmObject.transform().SetLocalPosition(glm::vec3(centre[0], centre[1], centre[2]) * s);
  TriggerBox(palmObject, {0, 0, 0}, glm::vec3(size[0], size[1], size[2]) * s);
  Kinematic(palmObject);
  engine::GameObject& anchor = world.CreateObject("PalmAnchor", &palmObject.transform());
  anchor.SetLayer(volumeLayer);
  engine::GameObject& placement = world.CreateObject("PalmBox", &palmObject.transform());
  placement.SetLayer(volumeLayer);
  placement.transform().SetLocalPosition(glm::vec3(0, -0.012f, 0) * s);
  auto& placementBox = placement.AddComponent<engine::BoxCollider>();
  placementBox.SetSize(glm::vec3(0.075f, 0.01f, 0.075f) * s);
  placementBox.SetEnabled(false);
  r.palm = palmObject.AddComponent<Kova_Glove_Collider_Palm>();

  // The hand collider covers the hand from the wrist to the fingertips, down to where curled
  // fingers hold a pinched object (its hand-over test asks whether the object is in it).
  engine::GameObject& cover = world.CreateObject("HandCollider", &handBone);
  cover.SetLayer(volumeLayer);
  TriggerBox(cover, glm::vec3(0, -0.035f, 0.09f) * s, glm::vec3(0.10f, 0.12f, 0.20f) * s);
  Kinematic(cover);
  r.handCollider = cover.AddComponent<Kova_Glove_Hand_Collider>();

  // The fly collider reaches ahead of and below the palm. Like the palm and hand colliders it
  // contains the palm's centre, so a ray cast from the palm (the ray distance to an item)
  // starts inside all three and none of them blocks it.
  engine::GameObject& fly = world.CreateObject("HandFlyCollider", &handBone);
  fly.SetLayer(volumeLayer);
  TriggerBox(fly, glm::vec3(0, -0.06f, 0.11f) * s, glm::vec3(0.10f, 0.12f, 0.18f) * s);
  Kinematic(fly);
  r.flyCollider = fly.AddComponent<Kova_Glove_Hand_Fly_Collider>();

  engine::GameObject& moveAnchor = world.CreateObject("MoveAnchor", &handBone);
  moveAnchor.transform().SetLocalPosition(glm::vec3(0, -0.10f, 0.055f) * s);
  hand.MoveAnchor = moveAnchor.transform();

  root.SetActive(true);
  return r;
}

}  // namespace Kova_Interaction_Core

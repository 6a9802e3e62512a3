#include "interaction_sdk/hand/visible_hand_rig.h"

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/renderer.h"
#include "hand/hand_shape.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_hand_palm.h"
#include "interaction_sdk/hand/kova_hand_palm_move.h"
#include "interaction_sdk/hand/kova_hand_visible_finger.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

namespace Kova_Interaction_Core {

namespace {
using B = KOVA::Bones;
using F = Kova_Glove_Interaction_Finger_Type;
using hand_shape::kFingers;

// The solid hand lies this far (m) inside the interaction hand's sensing colliders on every
// side: the interaction hand senses an item a little before the rendered hand touches it, and
// once a pinch or lift has taken the item (kinematic from then on) the solids no longer meet it.
constexpr float kInset = 0.0015f;

glm::vec3 Inset(const glm::vec3& size) {
  return size - glm::vec3(2.f * kInset);
}

// A solid box on the finger bone that starts at `joint` (index k of the finger, 3 for the
// tip), placed and sized as the interaction hand's collider of that bone, less the inset.
template <class C>
C& AddBoneCollider(engine::World& world, engine::Transform& joint, int finger, int k) {
  using namespace hand_shape;
  engine::GameObject& o = world.CreateObject(joint.gameObject().name() + "_Collider", &joint);
  o.SetLayer(Kova_Interaction_Const::OtherFingerTailLayer());
  const float length = k < 3 ? kFingers[finger].lengths[k] : kTipLength;
  const float back = k < 3 ? 0.f : kTipLength - kTipReach;
  o.transform().SetLocalPosition(
      {0.f, Kova_Glove_Collider_Finger::kWakeOffsetY, 0.5f * length - back});
  o.AddComponent<engine::BoxCollider>().SetSize(
      Inset({kFingers[finger].width, kThickness, length}));
  return o.AddComponent<C>();
}
}  // namespace

VisibleHandRig BuildVisibleHandRig(engine::World& world, KOVA::Hand side,
                                   KOVA::KOVA_InertiaInstance* driven) {
  VisibleHandRig r;
  KOVA::HandRigOptions options;
  options.prefix = "Visible_";
  options.rootName = side == KOVA::Hand::LEFT ? "LeftVisibleHandRig" : "RightVisibleHandRig";
  r.model = KOVA::BuildHandRig(world, side, options);
  engine::GameObject& root = *r.model.root;
  root.SetActive(false);
  root.AddComponent<engine::Renderer>().mesh = "Hand";
  auto& hand = root.AddComponent<Kova_Hand_Visible_Hand>();
  hand.mGlove_Hand = driven;
  hand.m_IsLeftHand = side == KOVA::Hand::LEFT;
  hand.renderTransform = &root.transform();
  hand.armTransform = r.model.bone(B::ForeArm);
  hand.handTransform = r.model.bone(B::Hand);

  Kova_Hand_Visible_Hand::JointList* lists[5] = {
      &hand.m_ThumbFingerTransforms, &hand.m_IndexFingerTransforms, &hand.m_MiddleFingerTransforms,
      &hand.m_RingFingerTransforms, &hand.m_PinkyFingerTransforms};
  engine::Ref<Kova_Hand_Visible_Finger>* slots[5] = {&hand.ThumbFinger, &hand.IndexFinger,
                                                     &hand.MiddleFinger, &hand.RingFinger,
                                                     &hand.PinkyFinger};
  for (int f = 0; f < 5; ++f) {
    const B first = kFingers[f].joint1;
    engine::Transform* joints[4] = {r.model.bone(first), r.model.bone(B(int(first) + 1)),
                                    r.model.bone(B(int(first) + 2)), r.model.tips[size_t(f)].get()};
    for (int k = 0; k < 4; ++k) {
      lists[f]->emplace_back(joints[k]);
      if (f == 0 && k == 0) continue;  // the thumb's first bone has no collider
      Kova_Hand_Collider_Visible_Finger* c =
          f == 0
              ? &AddBoneCollider<Kova_Hand_Collider_Visible_Thumb_Finger>(world, *joints[k], f, k)
              : &AddBoneCollider<Kova_Hand_Collider_Visible_Finger>(world, *joints[k], f, k);
      r.colliders[size_t(f)][size_t(k)] = c;
    }
    Kova_Hand_Visible_Finger* finger =
        f == 0 ? &joints[0]->gameObject().AddComponent<Kova_Hand_Visible_Thumb_Finger>()
               : &joints[0]->gameObject().AddComponent<Kova_Hand_Visible_Finger>();
    finger->m_finger_type = static_cast<F>(f);
    // Joints bend about z, forwards by up to 90 degrees and back by 10.
    finger->m_OneBoneMaxAngle = finger->m_TwoBoneMaxAngle = finger->m_ThreeBoneMaxAngle = 90.f;
    finger->m_OneBoneMinAngle = finger->m_TwoBoneMinAngle = finger->m_ThreeBoneMinAngle = -10.f;
    *slots[f] = finger;
    r.fingers[size_t(f)] = finger;
  }

  engine::Transform* handBone = r.model.bone(B::Hand);
  engine::GameObject& palm = world.CreateObject("VisiblePalm", handBone);
  const float* centre = hand_shape::kPalmCentre;
  const float* size = hand_shape::kPalmSize;
  palm.transform().SetLocalPosition({centre[0], centre[1], centre[2]});
  engine::GameObject& box = world.CreateObject("VisiblePalmBox", &palm.transform());
  box.SetLayer(Kova_Interaction_Const::OtherFingerOtherLayer());
  box.AddComponent<engine::BoxCollider>().SetSize(Inset({size[0], size[1], size[2]}));
  auto& palmPiece = palm.AddComponent<Kova_Hand_Palm>();
  palmPiece.transformChild = &box.transform();
  r.palm = palmPiece;
  world.CreateObject("VisiblePalmMove", handBone).AddComponent<Kova_Hand_Palm_Move>();
  root.SetActive(true);
  r.hand = hand;
  return r;
}

}  // namespace Kova_Interaction_Core

#include "interaction_sdk/hand/visible_hand_rig.h"

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/renderer.h"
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
constexpr float kBoneBox = 0.016f;  // m, a finger's thickness

// The first joints of each finger (joint 4 is the tip node).
constexpr B kJoints[5][3] = {{B::HandThumb1, B::HandThumb2, B::HandThumb3},
                             {B::HandIndex1, B::HandIndex2, B::HandIndex3},
                             {B::HandMiddle1, B::HandMiddle2, B::HandMiddle3},
                             {B::HandRing1, B::HandRing2, B::HandRing3},
                             {B::HandPinky1, B::HandPinky2, B::HandPinky3}};

// A solid box on the bone that starts at `joint`, half way to the next joint (the tip bone:
// at the tip node).
template <class C>
C& AddBoneCollider(engine::World& world, engine::Transform& joint, engine::Transform* next) {
  engine::GameObject& o = world.CreateObject(joint.gameObject().name() + "_Collider", &joint);
  o.SetLayer(Kova_Interaction_Const::OtherFingerTailLayer());
  o.transform().SetLocalPosition(next != nullptr ? 0.5f * next->localPosition() : glm::vec3(0.f));
  o.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(kBoneBox));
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
    engine::Transform* joints[4] = {r.model.bone(kJoints[f][0]), r.model.bone(kJoints[f][1]),
                                    r.model.bone(kJoints[f][2]), r.model.tips[size_t(f)].get()};
    for (int k = 0; k < 4; ++k) {
      lists[f]->emplace_back(joints[k]);
      if (f == 0 && k == 0) continue;  // the thumb's first bone has no collider
      engine::Transform* next = k < 3 ? joints[k + 1] : nullptr;
      Kova_Hand_Collider_Visible_Finger* c =
          f == 0
              ? &AddBoneCollider<Kova_Hand_Collider_Visible_Thumb_Finger>(world, *joints[k], next)
              : &AddBoneCollider<Kova_Hand_Collider_Visible_Finger>(world, *joints[k], next);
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
  palm.transform().SetLocalPosition({0.f, -0.01f, 0.045f});
  engine::GameObject& box = world.CreateObject("VisiblePalmBox", &palm.transform());
  box.SetLayer(Kova_Interaction_Const::OtherFingerOtherLayer());
  box.AddComponent<engine::BoxCollider>().SetSize({0.08f, 0.02f, 0.09f});
  auto& palmPiece = palm.AddComponent<Kova_Hand_Palm>();
  palmPiece.transformChild = &box.transform();
  r.palm = palmPiece;
  world.CreateObject("VisiblePalmMove", handBone).AddComponent<Kova_Hand_Palm_Move>();
  root.SetActive(true);
  r.hand = hand;
  return r;
}

}  // namespace Kova_Interaction_Core

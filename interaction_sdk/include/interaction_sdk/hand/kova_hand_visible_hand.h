#pragma once
// The rendered hand that follows an interaction hand. Every frame it copies the arm, hand and
// finger joints of the glove-driven skeleton; its finger bones carry solid colliders that push
// items. It registers itself with the interaction hand on the glove-driven hand's object (whose
// angle tests use its hand root), is tinted per gesture, and carries the palm pieces the lift
// switches. With IsUseVisibleHand (default false) a finger touching an object stops following.
//
// Engine thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Hand_Palm_Move;
class Kova_Hand_Visible_Finger;

class Kova_Hand_Visible_Hand : public engine::Component {
 public:
  using JointList = std::vector<engine::Ref<engine::Transform>>;

  engine::Ref<KOVA::KOVA_InertiaInstance> mGlove_Hand;  // the driven hand it follows
  bool mIsFollowGlovHand = true;                        // kept for scene data; not read
  engine::Color orgColor{1.f};                          // the rendered hand's colour at wake
  engine::Ref<engine::Transform> armTransform;
  engine::Ref<engine::Transform> handTransform;  // hand root of the finger angle tests
  JointList m_ThumbFingerTransforms;             // the four joints of each finger, base first
  JointList m_IndexFingerTransforms;
  JointList m_MiddleFingerTransforms;
  JointList m_RingFingerTransforms;
  JointList m_PinkyFingerTransforms;
  engine::Ref<Kova_Hand_Visible_Finger> ThumbFinger;  // normally a thumb finger
  engine::Ref<Kova_Hand_Visible_Finger> IndexFinger;
  engine::Ref<Kova_Hand_Visible_Finger> MiddleFinger;
  engine::Ref<Kova_Hand_Visible_Finger> RingFinger;
  engine::Ref<Kova_Hand_Visible_Finger> PinkyFinger;
  engine::Ref<engine::Transform> renderTransform;  // the node whose material is tinted
  engine::Ref<engine::Transform> palm;             // node of the first Kova_Hand_Palm below
  engine::Ref<Kova_Hand_Palm_Move> palmMove;
  bool m_IsLeftHand = true;
  std::string PrefixName = "Human_";
  std::string RighthandInPrefix = "RightHand";
  std::string LefthandInPrefix = "LeftHand";
  std::string RightInhandInPrefix = "RightInHand";
  std::string LeftInhandInPrefix = "LeftInHand";
  std::map<Kova_Glove_Interaction_Finger_Type, engine::Ref<Kova_Hand_Visible_Finger>> mFingers;
  int32_t NailColliderCount = 0;

  bool IsFollowGlovHand() const { return mIsFollowGlovHand; }
  void SetIsFollowGlovHand(bool value) { mIsFollowGlovHand = value; }

  void OnWake() override;
  // Registers again, then copies the driven skeleton's pose.
  void OnUpdate() override;
  // The copy of the driven skeleton's pose. The interaction hand calls it too, before it
  // decides in a frame, so that what it parents into the palm or measures against the hand
  // root sees this frame's pose, not the last one's.
  void FollowGloveHand();

  // The interaction hand on mGlove_Hand's object, or nullptr.
  Kova_Glove_Interaction_Hand* GetHand() const;
  Kova_Glove_Interaction_Hand* GetGloveHand() const { return GetHand(); }
  // The interaction hand's answers; -1000 without a driven hand.
  int32_t PinchObjectId() const;
  int32_t Pinch2ObjectId() const;
  int32_t LiftObjectId() const;
  // The colour of the material of the renderer on renderTransform.
  void ChangeColor(const engine::Color& color);
  // Switches the objects of every visible finger collider of the thumb and the index.
  void SetThumbAndIndexFingerCollider(bool isOpen);
  // Every box collider under the hand except those of nail colliders.
  void SetBoxColliderActive(bool isActive);
  void AddNailColliderCount() { ++NailColliderCount; }
  void RemoveNailColliderCount() { --NailColliderCount; }
  void ReleaseFingerFollow() {}

 private:
  void Register();
  // How far the lower corners of the finger bones' boxes reach below the top of a support (a
  // collider on the plane layer) under them; 0 when none does. With IsUseVisibleHand the
  // rendered hand is raised by it every frame.
  float DepthInSupport() const;
};

}  // namespace Kova_Interaction_Core

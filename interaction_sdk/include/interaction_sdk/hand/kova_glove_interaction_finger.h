#pragma once
// One finger of the interaction hand: its four joints (J1 base .. J4 tip end) from the driven
// skeleton and the contact collider under each joint. From the joints' world positions it
// computes bend angles; from the colliders' trigger lists it reads which items it touches.
// All angles in degrees (a straight joint is 180).
//
// Engine thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/message/kova_id_list.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Finger;
class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Message;

using Kova_Trigger_List = std::vector<engine::Ref<engine::Collider>>;
// A list of object ids; nullopt stands for "no list" where that differs from an empty one.
using Kova_Id_Result = std::optional<Kova_Id_List>;

class Kova_Glove_Interaction_Finger : public engine::Component {
 public:
  engine::Ref<Kova_Glove_Interaction_Hand> mHand;
  Kova_Glove_Interaction_Message* mMessage = nullptr;  // not read
  Kova_Glove_Interaction_Finger_Type m_finger_type = Kova_Glove_Interaction_Finger_Type::EThumb;
  float colliderAngle = 0.0f;  // a(J1, J3, J4) of the last frame
  float flyPinch = 0.0f;       // the same angle, computed again
  bool isPinchRelease = false;
  bool isFlyPinch = false;
  std::map<int, engine::Ref<Kova_Glove_Collider_Finger>> mBoneCollider;  // bone 1..4
  std::map<int, engine::Ref<engine::Transform>> mChildNodes;             // joint 1..4

  bool IsPinchRelease() const { return isPinchRelease; }
  bool IsFlyPinch() const { return isFlyPinch; }

  void OnUpdate() override;

  void SetKovaHand(Kova_Glove_Interaction_Hand* hand);
  // Binds the joints (base first) and the contact collider under each.
  void AddChildNode(const std::vector<engine::Ref<engine::Transform>>& childs);

  bool IsFlyRunPinch() const;
  bool IsPinch2Finger() const;
  bool IsPinchTrigger(Kova_Id_Result& collisionObjects) const;
  bool IsPinch2Trigger(Kova_Id_Result& collisionObjects) const;
  bool IsPinch2TailTrigger(Kova_Id_Result& collisionObjects) const;
  bool IsThumbColliderIndex() const;
  bool IsLift(Kova_Id_Result& collisions) const;
  bool IsClap(Kova_Id_Result& collisions) const;
  bool IsFingerFist() const;
  bool IsFingerPlane() const;
  bool IsFingerUITouch() const;
  bool IsTouchUi() const;
  float GetUIAngleWeight() const;
  bool IsCollider() const;
  int32_t GetColliderObjectId() const;
  glm::vec3 GetTailPosition() const;
  float GetPinch2OneToFour() const;
  bool IsPinch2Release(float angle) const;
  void NotifyEnterPinchState();
  void NotifyEnterPinch2State();
  // Distinct item ids of the colliders (item on the collider's object or its parent, -1000
  // skipped) in first-seen order; nullopt when none.
  static Kova_Id_Result GetObjectIdByCollider(const Kova_Trigger_List* colliders);

  // Joint k (1..4), or nullptr.
  engine::Transform* Joint(int k) const;
  // The trigger list of the collider under joint `bone`, or nullptr when there is none.
  const Kova_Trigger_List* Contacts(int bone) const;

 private:
  void AddBoneCollider(engine::Transform& bone, int index);
  // a(Ji, Jj, Jk); 0 when a joint is missing.
  float Angle(int i, int j, int k) const;
  // a(R, J1, tip) where R is the visible hand's root; nullopt without one.
  std::optional<float> RootAngle(int tip) const;
  // Shared by the lift and clap tests: windows per bone (3, 2, 1), strict bounds on the fold.
  struct FoldWindow {
    float min, max;
  };
  bool FoldTest(const FoldWindow windows[3], Kova_Id_Result& out) const;
};

// x - 180 above 90, else x: how far from straight or from folded back a bend is.
float Fold(float angle);

}  // namespace Kova_Interaction_Core

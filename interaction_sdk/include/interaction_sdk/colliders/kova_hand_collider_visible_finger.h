#pragma once
// The solid collider on a bone of a visible finger. It moves only with its joint (its body, if
// any, is frozen), pushes and pokes items as a fingertip contact, and keeps its last positions.
// With IsUseVisibleHand it reports its collisions to its finger, which bends the joint back
// out of the object within the joint's z (and, on the thumb, y) limits, once per contact
// episode. All angles in degrees.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/contact_point.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/colliders/item/kova_fingertip_contact.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Hand_Visible_Finger;
class Kova_Hand_Visible_Hand;

class Kova_Hand_Collider_Visible_Finger : public Kova_Glove_Interaction_Collider,
                                          public Kova_Fingertip_Contact {
 public:
  engine::Ref<Kova_Hand_Visible_Finger> mFinger;
  bool isDrawLine = false;
  Kova_Glove_Finger_bone_Type mFingerBoneType = Kova_Glove_Finger_bone_Type::EOne;
  float mZMinAngle = 0.f;
  float mZMaxAngle = 0.f;
  engine::Ref<Kova_Hand_Visible_Hand> mHand;
  engine::Ref<engine::Transform> brother;              // the next joint, found during a correction
  engine::Ref<engine::GameObject> follow;              // "Follow", under the parent joint
  engine::Ref<engine::Transform> pointSphere;          // optional debug markers
  std::vector<engine::Ref<engine::Transform>> childs;  // joints of the following bones
  bool mIsCollider = false;
  std::vector<engine::ContactPoint> contactPoints;  // not read
  Kova_Position_Queue mQueuePositionRecord;
  glm::vec3 prePositionRecord{0.f};
  bool isAttributeSet = false;
  bool isSetLayer = false;  // not read
  int32_t countTwo = 0, countThree = 0, countone = 0, count = 0;
  bool isFixed = false;

  bool IsCollider() const { return mIsCollider; }

  void OnWake() override;
  void OnFixedUpdate() override;
  void OnCollisionBegin(const engine::Collision& collision) override { (void)collision; }
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionEnd(const engine::Collision& collision) override { (void)collision; }

  virtual void setFinger(Kova_Hand_Visible_Hand* hand, Kova_Hand_Visible_Finger* finger,
                         Kova_Glove_Finger_bone_Type finger_bone_Type, float zMaxAngle,
                         float zMinAngle);
  virtual bool CalculateRotation(const std::vector<engine::ContactPoint>& contacts);
  virtual void ChangeFingerAngleFixed(float Angle);
  virtual void ChangeFingerAngle(float Angle);
  virtual void ChangeFingerRotationFixed(float Angle);
  void Reset();

  // As a fingertip contact of the item colliders.
  Kova_Glove_Interaction_Hand* ContactHand() const override;

 protected:
  struct Construction {
    glm::vec3 T, T2, P1, F, N;
    bool valid = false;
  };
  // The bending plane through this joint and the projected contact and "Follow" points.
  Construction Construct(const engine::ContactPoint& contact, bool useUp);
  engine::Transform* Joint() const { return transform().parent(); }
  engine::Transform* Grandparent() const {
    return Joint() != nullptr ? Joint()->parent() : nullptr;
  }
  virtual void CalculateTwoRotation(const std::vector<engine::ContactPoint>& contacts);
  virtual void CalculateThreeRotation(const std::vector<engine::ContactPoint>& contacts);
  // The joint's z angle in -180..180 and a local rotation with a new z.
  static float ZAngle(const engine::Transform& joint);
  static void SetZ(engine::Transform& joint, float z);
};

class Kova_Hand_Collider_Visible_Thumb_Finger : public Kova_Hand_Collider_Visible_Finger {
 public:
  float mYMaxAngle = 0.f;
  float mYMinAngle = 0.f;
  bool isFixedY = false;

  void SetYAngle(float YMax, float YMin) {
    mYMaxAngle = YMax;
    mYMinAngle = YMin;
  }
  void OnCollisionStay(const engine::Collision& collision) override;
  void ChangeFingerRotationFixed(float Angle) override;
  virtual void ChangeFingerYRotation(float Angle);

  bool IsThumbFinger() const override { return true; }
  bool IsMoveTowardHand() const override;

 protected:
  void CalculateTwoRotation(const std::vector<engine::ContactPoint>& contacts) override;
  void CalculateThreeRotation(const std::vector<engine::ContactPoint>& contacts) override;
};

}  // namespace Kova_Interaction_Core

#pragma once
// One finger of the visible hand: its four joints, the solid collider on each bone, and the
// copy of the driven finger's local rotations. With IsUseVisibleHand a finger that touches its
// object keeps its pose, and the deepest bone collision of a physics step bends it back out of
// the object within the joints' limits.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/physics/contact_point.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Hand_Collider_Visible_Finger;
class Kova_Hand_Visible_Hand;

// The latest collision of one bone.
struct Kova_Hand_CollisionData {
  engine::Ref<Kova_Hand_Collider_Visible_Finger> collider_finger;
  std::vector<engine::ContactPoint> constactPoint;
};

class Kova_Hand_Visible_Finger : public engine::Component {
 public:
  Kova_Glove_Interaction_Finger_Type m_finger_type = Kova_Glove_Interaction_Finger_Type::EThumb;
  // z-rotation limits of the bone colliders (degrees).
  float m_ThreeBoneMaxAngle = 0.f;
  float m_TwoBoneMaxAngle = 0.f;
  float m_OneBoneMaxAngle = 0.f;
  float m_ThreeBoneMinAngle = 0.f;
  float m_TwoBoneMinAngle = 0.f;
  float m_OneBoneMinAngle = 0.f;
  engine::Ref<Kova_Hand_Visible_Hand> mHand;
  std::map<int, engine::Ref<Kova_Hand_Collider_Visible_Finger>> mBoneCollider;  // bone 1..4
  std::map<int, engine::Ref<engine::Transform>> mChildNodes;                    // joint 1..4
  std::map<int, bool> mChildRotationLock;                                       // not read
  std::vector<engine::Ref<Kova_Hand_Collider_Visible_Finger>> coliderFingers;
  std::map<int, Kova_Hand_CollisionData> m_dicCollision;  // latest collision per bone
  int32_t count = 0;                                      // not read

  void OnWake() override { AddCoiilder(); }
  void OnFixedUpdate() override;

  virtual void AddCoiilder();
  virtual void AddBoneCollider(engine::Transform& bone, int index);
  virtual void ParentRotationY(float angle, int boneType) { (void)angle, (void)boneType; }
  virtual void ParentRotationZFixed(float angle, int boneType);
  virtual void ParentRotationZ(float angle, int boneType);
  virtual void ChildRotaitionY(float angle, int boneType) { (void)angle, (void)boneType; }

  void AddChildNode(const std::vector<engine::Ref<engine::Transform>>& childs,
                    Kova_Hand_Visible_Hand* hand);
  engine::Transform* GetNode(int param) const;
  void OpenCollider(bool isOpen);
  void AddDicCollision(int key, Kova_Hand_CollisionData data) {
    m_dicCollision[key] = std::move(data);
  }
  // The next bone's joint: the parent of bone boneType + 1's collider.
  engine::Transform* GetBrother(int boneType) const;
  // The joints of all following bones that have a collider, in bone order.
  std::vector<engine::Ref<engine::Transform>> GetChildNodes(int boneType) const;
  Kova_Hand_Collider_Visible_Finger* GetChildCollider(int boneType) const;
  // Copies the driven bones' local rotations onto joints 1 to 3 (the long fingers skip the
  // metacarpal bones[0]); a locked finger keeps its pose.
  // A view of the glove's bones (called every frame: it must not allocate).
  void ApplyFingerRotation(std::span<engine::Transform* const> bones);
  // The interaction finger touches its object; otherwise the bone colliders are re-armed.
  bool isLockFingerRotation();
  void TailFingerCollider(const void* collision) { (void)collision; }

 protected:
  // The limits of bone `index` (0/0 for the tip bone).
  void LimitsOf(int index, float& zMax, float& zMin) const;
  // The collision with the highest bone number, or nullptr.
  Kova_Hand_CollisionData* DeepestCollision();
};

class Kova_Hand_Visible_Thumb_Finger : public Kova_Hand_Visible_Finger {
 public:
  bool isCaulate = false;  // the thumb's one correction has run
  Kova_Record mRecord;
  float zMaxTotalAngle = 0.f;  // kept for scene data; not read
  float zMinTotalAngle = 0.f;
  float yMaxTotalAngle = 0.f;
  float yMinTotalAngle = 0.f;
  float m_OneBoneYMaxAngle = 0.f;  // y-rotation limits of bones 1 and 2 (degrees)
  float m_TwoBoneYMaxAngle = 0.f;
  float m_OneBoneYMinAngle = 0.f;
  float m_TwoBoneYMinAngle = 0.f;

  void OnUpdate() override;
  void OnFixedUpdate() override;
  void AddCoiilder() override;
  void AddBoneCollider(engine::Transform& bone, int index) override;
  void ParentRotationZ(float angle, int boneType) override { (void)angle, (void)boneType; }
  void ParentRotationY(float angle, int boneType) override { (void)angle, (void)boneType; }

  // Whether the thumb is closing towards the palm, from its last ten positions (true until it
  // has ten).
  bool IsMoveTowardHand() const;
};

}  // namespace Kova_Interaction_Core

/*
 * Bends one finger of the rendered hand. AddChildNode numbers the joints from 1 and hands each
 * joint's collider its angle limits. Each frame ApplyFingerRotation copies the glove bones'
 * rotations, unless the glove finger is touching something and the pose is held. Contacts gathered
 * in m_dicCollision are worked off in the fixed step, where one collider computes a corrected
 * rotation. The thumb variant finds its colliders by position, adds limits about y, and records
 * its own movement.
 */
#include "interaction_sdk/hand/kova_hand_visible_finger.h"

#include <glm/geometric.hpp>

#include "engine/world.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

namespace Kova_Interaction_Core {

namespace {
using Bone = Kova_Glove_Finger_bone_Type;
}  // namespace

// Rebuilds the list that OpenCollider switches. The per-bone map mBoneCollider is separate and is
// filled by AddBoneCollider.
void Kova_Hand_Visible_Finger::AddCoiilder() {
  coliderFingers.clear();
  for (auto* c : gameObject().GetComponentsInChildren<Kova_Hand_Collider_Visible_Finger>(true)) {
    coliderFingers.emplace_back(c);
  }
}

// Bones 1 to 3 have limits of their own; any other index, such as 4 for the tip, gets a range of
// zero.
void Kova_Hand_Visible_Finger::LimitsOf(int index, float& zMax, float& zMin) const {
  switch (index) {
    case 1:
      zMax = m_OneBoneMaxAngle, zMin = m_OneBoneMinAngle;
      return;
    case 2:
      zMax = m_TwoBoneMaxAngle, zMin = m_TwoBoneMinAngle;
      return;
    case 3:
      zMax = m_ThreeBoneMaxAngle, zMin = m_ThreeBoneMinAngle;
      return;
    default:
      zMax = 0.f, zMin = 0.f;
  }
}

// Takes the first direct child that carries a collider component. A joint without one gets no
// entry, and later lookups for that bone return nullptr. The thumb's first bone is left out on
// purpose.
void Kova_Hand_Visible_Finger::AddBoneCollider(engine::Transform& bone, int index) {
  if (index == 1 && m_finger_type == Kova_Glove_Interaction_Finger_Type::EThumb) return;
  Kova_Hand_Collider_Visible_Finger* collider = nullptr;
  for (int i = 0; i < bone.childCount() && collider == nullptr; ++i) {
    collider = bone.GetChild(i)->gameObject().GetComponent<Kova_Hand_Collider_Visible_Finger>();
  }
  if (collider == nullptr) return;
  mBoneCollider[index] = collider;
  float zMax = 0.f, zMin = 0.f;
  LimitsOf(index, zMax, zMin);
  collider->setFinger(mHand.get(), this, static_cast<Bone>(index), zMax, zMin);
}

void Kova_Hand_Visible_Finger::AddChildNode(
    const std::vector<engine::Ref<engine::Transform>>& childs, Kova_Hand_Visible_Hand* hand) {
  // Set before the loop, because AddBoneCollider passes mHand on to each collider.
  mHand = hand;
  mChildNodes.clear();
  for (size_t i = 0; i < childs.size(); ++i) {
    // Keys start at 1 to match the bone numbers, so childs[0] becomes node 1 and four joints give
    // keys 1 to 4.
    const int key = static_cast<int>(i) + 1;
    mChildNodes[key] = childs[i];
    mChildRotationLock[key] = false;
    if (engine::Transform* joint = childs[i].get()) AddBoneCollider(*joint, key);
  }
}

engine::Transform* Kova_Hand_Visible_Finger::GetNode(int param) const {
  auto it = mChildNodes.find(param);
  return it == mChildNodes.end() ? nullptr : it->second.get();
}

void Kova_Hand_Visible_Finger::OpenCollider(bool isOpen) {
  for (const auto& ref : coliderFingers) {
    if (auto* c = ref.get()) c->gameObject().SetActive(isOpen);
  }
}

Kova_Hand_Collider_Visible_Finger* Kova_Hand_Visible_Finger::GetChildCollider(int boneType) const {
  auto it = mBoneCollider.find(boneType);
  return it == mBoneCollider.end() ? nullptr : it->second.get();
}

// Gives the joint after boneType, reached as the parent of that bone's collider: 2 gives the joint
// of bone 3. The result is null for bone 4 and when the next bone has no collider.
engine::Transform* Kova_Hand_Visible_Finger::GetBrother(int boneType) const {
  if (boneType + 1 > 4) return nullptr;
  Kova_Hand_Collider_Visible_Finger* next = GetChildCollider(boneType + 1);
  return next != nullptr ? next->transform().parent() : nullptr;
}

// Lists the joints beyond boneType in order, so 1 gives those of bones 2, 3 and 4. Bones without a
// collider are left out, so a position in the list does not tell the bone number.
std::vector<engine::Ref<engine::Transform>> Kova_Hand_Visible_Finger::GetChildNodes(
    int boneType) const {
  std::vector<engine::Ref<engine::Transform>> joints;
  for (int b = boneType + 1; b <= 4; ++b) {
    if (Kova_Hand_Collider_Visible_Finger* c = GetChildCollider(b)) {
      joints.emplace_back(c->transform().parent());
    }
  }
  return joints;
}

void Kova_Hand_Visible_Finger::ParentRotationZFixed(float angle, int boneType) {
  if (Kova_Hand_Collider_Visible_Finger* c = GetChildCollider(boneType)) {
    c->ChangeFingerAngleFixed(angle);
  }
}

void Kova_Hand_Visible_Finger::ParentRotationZ(float angle, int boneType) {
  if (Kova_Hand_Collider_Visible_Finger* c = GetChildCollider(boneType))
    c->ChangeFingerAngle(angle);
}

// More than a query: when the finger is not locked, it also resets all its bone colliders. A
// finger with no hand or no glove hand counts as unlocked.
bool Kova_Hand_Visible_Finger::isLockFingerRotation() {
  Kova_Hand_Visible_Hand* hand = mHand.get();
  Kova_Glove_Interaction_Hand* glove = hand != nullptr ? hand->GetGloveHand() : nullptr;
  if (glove != nullptr && glove->IsTriggerObjectById(m_finger_type)) return true;
  for (const auto& [bone, ref] : mBoneCollider) {
    if (auto* c = ref.get()) c->Reset();
  }
  return false;
}

void Kova_Hand_Visible_Finger::ApplyFingerRotation(std::span<engine::Transform* const> bones) {
  // With IsUseVisibleHand off, the lock test is not called at all, so the colliders are not reset
  // either.
  if (Kova_Interaction_Const::IsUseVisibleHand && isLockFingerRotation()) return;
  // The long fingers' first driven bone is the metacarpal, which the visible joints skip.
  const size_t first = m_finger_type == Kova_Glove_Interaction_Finger_Type::EThumb ? 0 : 1;
  // For the index finger, first is 1, so joints 1, 2 and 3 take bones[1], bones[2] and bones[3];
  // the thumb takes bones[0] to bones[2]. Only local rotations are copied, which leaves the
  // rendered joints' offsets alone. A missing joint or bone is skipped.
  for (int joint = 1; joint <= 3; ++joint) {
    const size_t b = first + static_cast<size_t>(joint - 1);
    engine::Transform* node = GetNode(joint);
    if (node == nullptr || b >= bones.size() || bones[b] == nullptr) continue;
    node->SetLocalRotation(bones[b]->localRotation());
  }
}

// Picks the entry with the highest key. The pointer leads into the map and is dead once the map is
// cleared.
Kova_Hand_CollisionData* Kova_Hand_Visible_Finger::DeepestCollision() {
  return m_dicCollision.empty() ? nullptr : &m_dicCollision.rbegin()->second;
}

// At most one contact is corrected per step and the rest are dropped. The clear has to come last,
// since data points into the map.
void Kova_Hand_Visible_Finger::OnFixedUpdate() {
  Kova_Hand_CollisionData* data = DeepestCollision();
  if (data == nullptr) return;
  if (auto* c = data->collider_finger.get()) c->CalculateRotation(data->constactPoint);
  m_dicCollision.clear();
}

void Kova_Hand_Visible_Thumb_Finger::AddCoiilder() {
  coliderFingers.clear();
  for (auto* c :
       gameObject().GetComponentsInChildren<Kova_Hand_Collider_Visible_Thumb_Finger>(true)) {
    coliderFingers.emplace_back(c);
  }
}

void Kova_Hand_Visible_Thumb_Finger::AddBoneCollider(engine::Transform& bone, int index) {
  if (index == 1 && m_finger_type == Kova_Glove_Interaction_Finger_Type::EThumb) return;
  // The thumb's collider sits at a fixed child position of its joint.
  const int child = index == 4 ? 0 : 1;
  engine::Transform* node = child < bone.childCount() ? bone.GetChild(child) : nullptr;
  auto* collider = node != nullptr
                       ? node->gameObject().GetComponent<Kova_Hand_Collider_Visible_Finger>()
                       : nullptr;
  if (collider == nullptr) return;
  mBoneCollider[index] = collider;
  float zMax = 0.f, zMin = 0.f;
  LimitsOf(index, zMax, zMin);
  collider->setFinger(mHand.get(), this, static_cast<Bone>(index), zMax, zMin);
  // A plain collider keeps just its z limits; the y range exists only on the thumb type, and only
  // for bones 1 and 2.
  auto* thumb = dynamic_cast<Kova_Hand_Collider_Visible_Thumb_Finger*>(collider);
  if (thumb == nullptr) return;
  if (index == 1) thumb->SetYAngle(m_OneBoneYMaxAngle, m_OneBoneYMinAngle);
  if (index == 2) thumb->SetYAngle(m_TwoBoneYMaxAngle, m_TwoBoneYMinAngle);
}

// Feeds the position history that IsMoveTowardHand reads.
void Kova_Hand_Visible_Thumb_Finger::OnUpdate() {
  mRecord.RecordPosition(world().deltaTime(), transform());
}

void Kova_Hand_Visible_Thumb_Finger::OnFixedUpdate() {
  // The thumb's correction runs once in its life.
  if (m_dicCollision.empty() || isCaulate) return;
  isCaulate = true;
  // Needs no null test, as the map was found to be non-empty above.
  Kova_Hand_CollisionData* data = DeepestCollision();
  if (auto* c = data->collider_finger.get()) c->CalculateRotation(data->constactPoint);
}

// Compares the movement from record 7 to record 9 with the direction from the thumb to the palm. A
// movement of (0, 0, 0.01) with the palm at (0, 0, 0.05) from the thumb gives 0.0005, so true;
// moving the other way, or not at all, gives false. Until the record is full, or without a palm,
// the answer is true. The required record count must stay at 10 or more for index 9 to exist.
bool Kova_Hand_Visible_Thumb_Finger::IsMoveTowardHand() const {
  const Kova_Position_Queue& q = const_cast<Kova_Record&>(mRecord).GetRecord();
  if (q.size() != static_cast<size_t>(Kova_Interaction_Const::ObjectPinchRecordPositionCount)) {
    return true;
  }
  Kova_Hand_Visible_Hand* hand = mHand.get();
  engine::Transform* palm = hand != nullptr ? hand->palm.get() : nullptr;
  if (palm == nullptr) return true;
  const glm::vec3 a = q[7].position;
  const glm::vec3 b = q[9].position;
  return glm::dot(b - a, palm->position() - transform().position()) > 0.f;
}

}  // namespace Kova_Interaction_Core

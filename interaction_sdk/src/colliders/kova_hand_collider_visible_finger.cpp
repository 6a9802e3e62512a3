/*
 * Bends the joints of a visible hand's finger to fit the surface it touches. OnCollisionStay hands
 * the contact points to the finger, and CalculateRotation turns such points into joint angles:
 * Construct projects them onto a plane through the joint, and the calculation methods measure
 * angles there. setFinger and OnWake must both have run, since Construct gives up without a finger
 * or a follow node. The thumb variant turns the joint's grandparent about two axes and does not
 * apply the angle limits.
 */
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/debug_draw.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_hand_visible_finger.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

namespace Kova_Interaction_Core {

namespace {
constexpr float kDegenerate = 1e-5f;

glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  const float l = glm::length(v);
  return l > kDegenerate ? v / l : glm::vec3(0.f);
}
// Moves x along n onto the plane. With n (0,0,1), a plane through the origin and x (1,2,3), the
// dot product is -3 and the result (1,2,0). n must be of unit length; a zero n returns x
// unchanged.
glm::vec3 Project(const glm::vec3& x, const glm::vec3& onPlaneThrough, const glm::vec3& n) {
  return x + n * glm::dot(onPlaneThrough - x, n);
}
// Rotation of `t` about its own axis `localAxis` by `degrees`.
void RotateAboutOwn(engine::Transform& t, const glm::vec3& localAxis, float degrees) {
  // Multiplying on the right applies the turn in the joint's own frame; the other order would turn
  // it about the parent's axes.
  t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), localAxis));
}
}  // namespace

// Maps the engine's angle to a signed one so it can be compared with limits on both sides of zero:
// 350 becomes -10, while 180 stays 180.
float Kova_Hand_Collider_Visible_Finger::ZAngle(const engine::Transform& joint) {
  const float z = joint.localEulerAngles().z;
  return z > 180.f ? z - 360.f : z;
}

void Kova_Hand_Collider_Visible_Finger::SetZ(engine::Transform& joint, float z) {
  const glm::vec3 e = joint.localEulerAngles();
  joint.SetLocalEulerAngles({e.x, e.y, z});
}

void Kova_Hand_Collider_Visible_Finger::OnWake() {
  Kova_Glove_Interaction_Collider::OnWake();
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    // It moves only with its joint.
    body->SetVelocity(glm::vec3(0.f));
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
  }
  mIsCollider = false;
  // Starting from the current position keeps the first record from showing a jump from a default
  // value.
  prePositionRecord = transform().position();
  engine::GameObject& node = world().CreateObject("Follow", transform().parent());
  follow = &node;
}

void Kova_Hand_Collider_Visible_Finger::OnFixedUpdate() {
  Kova_Glove_Interaction_Collider::OnFixedUpdate();
  AppendPositionRecord(mQueuePositionRecord, prePositionRecord, transform().position(),
                       world().time().fixedDeltaTime());
}

// The maximum comes before the minimum in the parameter list. The clamps test one limit at a time,
// so they rely on the minimum not exceeding the maximum.
void Kova_Hand_Collider_Visible_Finger::setFinger(Kova_Hand_Visible_Hand* hand,
                                                  Kova_Hand_Visible_Finger* finger,
                                                  Kova_Glove_Finger_bone_Type finger_bone_Type,
                                                  float zMaxAngle, float zMinAngle) {
  mHand = hand;
  mFinger = finger;
  mFingerBoneType = finger_bone_Type;
  mZMinAngle = zMinAngle;
  mZMaxAngle = zMaxAngle;
  isAttributeSet = true;
}

// Rearms the one-shot calculations: CalculateTwoRotation and CalculateThreeRotation do nothing
// more once their counter is set.
void Kova_Hand_Collider_Visible_Finger::Reset() {
  countTwo = countThree = countone = count = 0;
  isFixed = false;
}

Kova_Glove_Interaction_Hand* Kova_Hand_Collider_Visible_Finger::ContactHand() const {
  Kova_Hand_Visible_Hand* hand = mHand.get();
  return hand != nullptr ? hand->GetHand() : nullptr;
}

// Replaces the base handler without calling it, so a lasting contact is not relayed through
// NotifyOther. The child nodes fetched here are what CalculateTwoRotation later needs in childs.
void Kova_Hand_Collider_Visible_Finger::OnCollisionStay(const engine::Collision& collision) {
  mIsCollider = true;
  Kova_Hand_Visible_Finger* finger = mFinger.get();
  if (finger == nullptr) {
    engine::Log::Error("mFinger" + std::to_string(static_cast<int>(mFingerBoneType)));
    return;
  }
  childs = finger->GetChildNodes(static_cast<int>(mFingerBoneType));
  if (Kova_Interaction_Const::IsUseVisibleHand) {
    finger->AddDicCollision(static_cast<int>(mFingerBoneType), {this, collision.contacts});
  }
}

bool Kova_Hand_Collider_Visible_Finger::CalculateRotation(
    const std::vector<engine::ContactPoint>& contacts) {
  if (mFingerBoneType == Kova_Glove_Finger_bone_Type::ETwo) CalculateTwoRotation(contacts);
  if (mFingerBoneType == Kova_Glove_Finger_bone_Type::EThree) CalculateThreeRotation(contacts);
  return true;
}

// Only the limit in the direction of travel is tested. At 80 degrees with a maximum of 90, a
// change of 20 gives 100 and is cut to 90.
void Kova_Hand_Collider_Visible_Finger::ChangeFingerAngle(float Angle) {
  engine::Transform* joint = Joint();
  if (joint == nullptr) return;
  const float t = ZAngle(*joint) + Angle;
  SetZ(*joint, Angle < 0.f ? std::max(t, mZMinAngle) : std::min(t, mZMaxAngle));
}

// Clamps like ChangeFingerAngle but leaves the joint untouched when the result is not a number,
// which CalculateThreeRotation depends on.
void Kova_Hand_Collider_Visible_Finger::ChangeFingerAngleFixed(float Angle) {
  engine::Transform* joint = Joint();
  if (joint == nullptr) return;
  const float t = ZAngle(*joint) + Angle;
  const float z = Angle < 0.f ? std::max(t, mZMinAngle) : std::min(t, mZMaxAngle);
  // std::max / std::min pass a NaN first argument through.
  if (std::isnan(z) || std::isnan(t)) return;
  SetZ(*joint, z);
}

// A positive Angle lowers z, as the turn is about the negative axis. The limit is chosen by the
// sign of the resulting z, not of Angle: from 30, a turn of 50 about z alone gives -20, and a
// minimum of -10 then holds it at -10.
void Kova_Hand_Collider_Visible_Finger::ChangeFingerRotationFixed(float Angle) {
  engine::Transform* joint = Joint();
  if (joint == nullptr) return;
  RotateAboutOwn(*joint, {0.f, 0.f, -1.f}, Angle);
  const float z = ZAngle(*joint);
  SetZ(*joint, z < 0.f ? std::max(z, mZMinAngle) : std::min(z, mZMaxAngle));
}

// Builds the plane in which the angles are measured. It runs through the joint, the next node and
// a point set off sideways from the middle of the bone; useUp picks the joint axis for that
// offset. Callers must check valid, which stays unset when a needed node is missing.
Kova_Hand_Collider_Visible_Finger::Construction Kova_Hand_Collider_Visible_Finger::Construct(
    const engine::ContactPoint& contact, bool useUp) {
  Construction c;
  engine::Transform* joint = Joint();
  engine::Transform* parentJoint = joint != nullptr ? joint->parent() : nullptr;
  Kova_Hand_Visible_Finger* finger = mFinger.get();
  engine::Transform* next =
      finger != nullptr ? finger->GetBrother(static_cast<int>(mFingerBoneType)) : nullptr;
  engine::GameObject* followNode = follow.get();
  if (joint == nullptr || parentJoint == nullptr || next == nullptr || followNode == nullptr) {
    return c;
  }
  brother = next;
  const glm::vec3 n = NormalisedOrZero(contact.normal);
  // Cancels the separation along the normal: a separation of -0.01 with normal (0,1,0) raises the
  // point by 0.01.
  const glm::vec3 depenetrated = contact.point - contact.separation * n;
  followNode->transform().SetPosition(contact.point);
  followNode->transform().SetParent(joint);
  c.T = joint->position();
  c.T2 = parentJoint->position();
  const glm::vec3 mid = 0.5f * (c.T + c.T2);
  const glm::vec3 f = useUp ? joint->up() : joint->forward();
  const glm::vec3 q = mid + glm::cross(f, c.T2 - c.T);
  const glm::vec3 b = next->position();
  // If the three points lie on one line, N becomes zero and both projections below return their
  // points unchanged.
  c.N = NormalisedOrZero(glm::cross(q - b, q - c.T));
  c.P1 = Project(depenetrated, c.T, c.N);
  c.F = Project(followNode->transform().position(), c.T, c.N);
  c.valid = true;
  if (isDrawLine) {
    auto& debug = world().debug();
    debug.DrawLine(c.T, c.T2, {0.5f, 0.5f, 0.5f, 1.f}, 10000.f);
    debug.DrawLine(c.T, c.T + c.N, {0.f, 1.f, 0.f, 1.f}, 10000.f);
    debug.DrawLine(c.T, c.P1, {1.f, 0.f, 0.f, 1.f}, 10000.f);
    debug.DrawLine(c.T, c.F, {1.f, 0.92156863f, 0.015686275f, 1.f}, 10000.f);
  }
  if (engine::Transform* markers = pointSphere.get()) {
    const glm::vec3 points[] = {c.T, c.T2, c.P1, c.F};
    for (int i = 0; i < markers->childCount() && i < 4; ++i) {
      markers->GetChild(i)->SetPosition(points[i]);
    }
  }
  return c;
}

// Runs once until Reset, and a call without contacts also uses up that run. The joint turns so its
// up axis follows the correction from F to P1, then the first child is turned to make up for it.
void Kova_Hand_Collider_Visible_Finger::CalculateTwoRotation(
    const std::vector<engine::ContactPoint>& contacts) {
  if (countTwo != 0) return;
  countTwo = 1;
  if (contacts.empty()) return;
  const Construction c = Construct(contacts.front(), false);
  engine::Transform* joint = Joint();
  if (!c.valid || childs.size() < 2 || !childs[0] || !childs[1]) return;
  const glm::vec3 u = joint->up();
  glm::vec3 d = c.P1 - c.F;
  // Only the line of the correction matters, so it is flipped to the side of the up axis, which
  // keeps b at 90 degrees or less.
  if (glm::dot(d, u) <= 0.f) d = -d;
  const float b = AngleBetween(u, d);
  const glm::vec3 before = childs[1]->position();
  ChangeFingerRotationFixed(b);
  // The turn is measured from the child's old and new positions rather than taken from b, because
  // the limits may have cut it short. The old position must therefore be read before the rotation.
  const float a = JointAngle(before, joint->position(), childs[1]->position());
  const glm::vec3 e = childs[0]->localEulerAngles();
  childs[0]->SetLocalEulerAngles({e.x, e.y, e.z + a});
}

void Kova_Hand_Collider_Visible_Finger::CalculateThreeRotation(
    const std::vector<engine::ContactPoint>& contacts) {
  if (countThree != 0) return;
  countThree = 1;
  if (contacts.empty()) return;
  const Construction c = Construct(contacts.front(), false);
  engine::Transform* joint = Joint();
  engine::Transform* first =
      joint != nullptr && joint->parent() != nullptr ? joint->parent()->parent() : nullptr;
  Kova_Hand_Visible_Finger* finger = mFinger.get();
  if (!c.valid || first == nullptr || finger == nullptr) return;
  glm::vec3 d = c.P1 - c.F;
  if (glm::dot(d, joint->up()) <= 0.f) d = -d;
  const glm::vec3 t3 = first->position();
  // Three side lengths give the angle at the first joint by the law of cosines. With l1 = 3, l2 =
  // 5 and l3 = 4 the cosine is 18 / 30 = 0.6, so theta is about 53.13 degrees.
  const float l1 = glm::length(t3 - c.T2);
  const float l2 = glm::length(c.T + d - t3);
  const float l3 = glm::length(c.T2 - (c.T + d));
  // Outside -1..1 the angle is not a number and the fixed change below leaves the joints be.
  const float theta = std::acos((l1 * l1 + l2 * l2 - l3 * l3) / (2.f * l1 * l2)) * 57.29578f;
  finger->ParentRotationZFixed(-theta, 1);
  // The up axis is read again because turning the parent may have changed it since d was oriented.
  const glm::vec3 up = joint->up();
  const float a = AngleBetween(d, up);
  ChangeFingerAngleFixed(glm::dot(d, up) >= 0.f ? -(theta + a) : theta + a);
}

void Kova_Hand_Collider_Visible_Thumb_Finger::OnCollisionStay(const engine::Collision& collision) {
  Kova_Hand_Visible_Finger* finger = mFinger.get();
  if (finger != nullptr && Kova_Interaction_Const::IsUseVisibleHand) {
    finger->AddDicCollision(static_cast<int>(mFingerBoneType), {this, collision.contacts});
  }
}

// Works once until isFixed is cleared, so repeated calls during a contact do not add up.
void Kova_Hand_Collider_Visible_Thumb_Finger::ChangeFingerRotationFixed(float Angle) {
  if (isFixed) return;
  isFixed = true;
  if (engine::Transform* grand = Grandparent()) RotateAboutOwn(*grand, {0.f, 0.f, -1.f}, Angle);
}

void Kova_Hand_Collider_Visible_Thumb_Finger::ChangeFingerYRotation(float Angle) {
  if (isFixedY) return;
  isFixedY = true;
  if (engine::Transform* grand = Grandparent()) RotateAboutOwn(*grand, {0.f, -1.f, 0.f}, Angle);
}

// Answers true when the finger is missing or is not a thumb.
bool Kova_Hand_Collider_Visible_Thumb_Finger::IsMoveTowardHand() const {
  auto* thumb = dynamic_cast<Kova_Hand_Visible_Thumb_Finger*>(mFinger.get());
  return thumb == nullptr || thumb->IsMoveTowardHand();
}

// Angles are taken at the parent joint between the touched point and its corrected place.
// JointAngle has no sign, so the side on which P1 lies relative to F supplies it.
void Kova_Hand_Collider_Visible_Thumb_Finger::CalculateTwoRotation(
    const std::vector<engine::ContactPoint>& contacts) {
  if (contacts.empty()) return;
  const Construction c = Construct(contacts.front(), false);
  engine::Transform* joint = Joint();
  if (!c.valid) return;
  const float b = JointAngle(c.F, c.T2, c.P1);
  ChangeFingerRotationFixed(glm::dot(c.P1 - c.F, joint->up()) > 0.f ? b : -b);
  // The construction is repeated because the first turn has moved the joint; the second pass uses
  // the other plane for the turn about y.
  const Construction c2 = Construct(contacts.front(), true);
  if (!c2.valid) return;
  const float a = JointAngle(c2.F, c2.T2, c2.P1);
  ChangeFingerYRotation(glm::dot(c2.P1 - c2.F, joint->forward()) > 0.f ? a : -a);
}

void Kova_Hand_Collider_Visible_Thumb_Finger::CalculateThreeRotation(
    const std::vector<engine::ContactPoint>& contacts) {
  CalculateTwoRotation(contacts);
}

}  // namespace Kova_Interaction_Core

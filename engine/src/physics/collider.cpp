/*
 * Connects the box, sphere and capsule components to the physics system of their world. Enabling a
 * collider offers it to that system, and disabling or destroying it takes it out again through
 * system_. The setters check a value, store it and then report the change, but only while system_
 * is set, so a collider outside the system just keeps its new values. The shape handed out joins
 * the local sizes of the concrete class with the scale of the whole parent chain.
 */
#include "engine/physics/collider.h"

#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "physics/physics_system.h"

namespace engine {

namespace {
PhysicsPose PoseOf(const Transform& t) {
  return PhysicsPose{t.position(), t.rotation()};
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Sizes: a non-finite value is refused, a negative one counts by its magnitude (with a warning).
bool CheckSize(const Collider& c, const char* what, const glm::vec3& v) {
  // This has to come before the sign test: a NaN compares false with 0 and would pass below
  // without a word.
  if (!Finite(v)) {
    Log::Error(c.typeName() + " on \"" + c.gameObject().name() + "\": " + what +
               " is not finite; kept the old value");
    return false;
  }
  // Only warns. The setters store the value with its sign, so reading it back gives the negative
  // number.
  if (v.x < 0.f || v.y < 0.f || v.z < 0.f) {
    Log::Warning(c.typeName() + " on \"" + c.gameObject().name() + "\": negative " + what +
                 " counts by its magnitude");
  }
  return true;
}
}  // namespace

Collider::~Collider() {
  if (system_ != nullptr) system_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  if (system_ != nullptr) system_->UpdateCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return body_.get();
}

// Multiplies axis by axis up to the root and ignores the rotations in between. A local scale of
// (2, 1, 1) under a parent of (3, 3, 3) gives (6, 3, 3).
glm::vec3 ChainScale(const Transform& t) {
  glm::vec3 s = t.localScale();
  for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) s *= p->localScale();
  return s;
}

ShapeDesc Collider::worldShape() const {
  ShapeDesc d = shapeDesc();
  // The product of the local scales rather than Transform::lossyScale(), which is taken from
  // the world matrix and wobbles in its last bits as the object turns: the shape must only be
  // rebuilt when a scale really changes.
  d.scale = ChainScale(transform());
  return d;
}

Bounds Collider::bounds() const {
  // An inactive collider answers with its transform's position and a zero vector; the shape's own
  // center is not added.
  if (!isActiveAndEnabled()) return Bounds{transform().position(), glm::vec3(0.f)};
  return ShapeBounds(worldShape(), PoseOf(transform()));
}

// Works from the transform as it is now and, unlike bounds(), has no test for a disabled collider.
glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const {
  return ShapeClosestPoint(worldShape(), PoseOf(transform()), position);
}

void Collider::OnEnable() {
  // A world may have no physics system; the collider then stays unregistered.
  if (PhysicsSystem* s = PhysicsSystem::Of(world())) s->AddCollider(*this);
}

void Collider::OnDisable() {
  if (system_ != nullptr) system_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (system_ != nullptr) system_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  if (system_ != nullptr) system_->UpdateCollider(*this);
}

// --- Box ------------------------------------------------------------------------------------

void BoxCollider::SetCenter(const glm::vec3& center) {
  // A center may be negative, so its magnitude is passed to get the finite test without the
  // warning: (-1, 0, 0) is checked as (1, 0, 0) and stored as (-1, 0, 0).
  if (!CheckSize(*this, "center", glm::abs(center))) return;
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  if (!CheckSize(*this, "size", size)) return;
  size_ = size;
  ShapeChanged();
}

ShapeDesc BoxCollider::shapeDesc() const {
  ShapeDesc d;
  d.type = ShapeType::kBox;
  d.center = center_;
  d.size = size_;
  return d;
}

// --- Sphere ---------------------------------------------------------------------------------

void SphereCollider::SetCenter(const glm::vec3& center) {
  if (!CheckSize(*this, "center", glm::abs(center))) return;
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // The scalar is spread over three equal components to share the vector check.
  if (!CheckSize(*this, "radius", glm::vec3(radius))) return;
  radius_ = radius;
  ShapeChanged();
}

ShapeDesc SphereCollider::shapeDesc() const {
  ShapeDesc d;
  d.type = ShapeType::kSphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

// --- Capsule --------------------------------------------------------------------------------

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  if (!CheckSize(*this, "center", glm::abs(center))) return;
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  if (!CheckSize(*this, "radius", glm::vec3(radius))) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!CheckSize(*this, "height", glm::vec3(height))) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider: direction " + std::to_string(direction) +
               " is not 0 (X), 1 (Y) or 2 (Z); kept " + std::to_string(direction_));
    return;
  }
  direction_ = direction;
  ShapeChanged();
}

// Fills only what a capsule uses; size keeps its default from ShapeDesc.
ShapeDesc CapsuleCollider::shapeDesc() const {
  ShapeDesc d;
  d.type = ShapeType::kCapsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace engine

/*
 * Keeps a body's settings in the component and passes them on to the physics world while system_
 * is set. Setters store the value first and then forward it by handle_, so a component with no
 * system still keeps what it was given, and Desc() gathers those stored settings into one
 * description. Velocities differ: with a system they are read from and written to the physics
 * world, otherwise to the pending fields. OnEnable registers the body, and disabling, destroying
 * or destructing it removes it again.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "physics/physics_system.h"

namespace engine {

namespace {
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One NaN or infinite component rejects the whole vector, so the caller must leave its old value
// in place.
bool CheckVelocity(const Rigidbody& rb, const glm::vec3& v) {
  if (Finite(v)) return true;
  Log::Error("Rigidbody on \"" + rb.gameObject().name() +
             "\": velocity is not finite; kept the old one");
  return false;
}

bool CheckDrag(const Rigidbody& rb, float drag) {
  // NaN fails the >= comparison and infinity fails isfinite; zero passes and means no drag.
  if (drag >= 0.f && std::isfinite(drag)) return true;
  Log::Error("Rigidbody on \"" + rb.gameObject().name() + "\": drag " + std::to_string(drag) +
             " is not a finite value >= 0; kept the old one");
  return false;
}

// Gives one flag per axis: constraints holding just the x and z flags passed here yield (true,
// false, true).
glm::bvec3 Axes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                RigidbodyConstraints z) {
  return glm::bvec3(HasAny(c, x), HasAny(c, y), HasAny(c, z));
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Removal needs this object's handle_, so it has to happen before the members go away.
  if (system_ != nullptr) system_->RemoveBody(*this);
}

PhysicsBodyDesc Rigidbody::Desc() const {
  PhysicsBodyDesc d;
  d.kinematic = isKinematic_;
  d.mass = mass_;
  d.useGravity = useGravity_;
  d.drag = drag_;
  d.angularDrag = angularDrag_;
  using C = RigidbodyConstraints;
  d.freezePosition =
      Axes(constraints_, C::kFreezePositionX, C::kFreezePositionY, C::kFreezePositionZ);
  d.freezeRotation =
      Axes(constraints_, C::kFreezeRotationX, C::kFreezeRotationY, C::kFreezeRotationZ);
  d.continuous = continuous_;
  return d;
}

void Rigidbody::SetMass(float mass) {
  // Written as !(mass > 0) so that NaN is rejected along with zero and negatives; infinity needs
  // the second test.
  if (!(mass > 0.f) || !std::isfinite(mass)) {
    Log::Error("Rigidbody: mass " + std::to_string(mass) + " is not positive; kept " +
               std::to_string(mass_));
    return;
  }
  mass_ = mass;
  if (system_ != nullptr) system_->physics().SetMass(handle_, mass);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  // Setting the same value again must not reach the pose reset below.
  if (isKinematic_ == isKinematic) return;
  isKinematic_ = isKinematic;
  if (system_ == nullptr) return;
  PhysicsWorld& w = system_->physics();
  w.SetKinematic(handle_, isKinematic);
  // Start from where the transform is now (it may have been moved since the last step).
  w.SetBodyPose(handle_, PhysicsPose{transform().position(), transform().rotation()});
  // Read back from the world instead of copied from the transform, so it matches what the world
  // reports. The change count is taken at the same moment, so the two describe one state.
  knownPose_ = w.GetBodyPose(handle_);
  seenChange_ = transform().changeCount();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (system_ != nullptr) system_->physics().SetUseGravity(handle_, useGravity);
}

void Rigidbody::SetDrag(float drag) {
  if (!CheckDrag(*this, drag)) return;
  drag_ = drag;
  // SetDamping takes both drags at once, so the unchanged one is passed along from its field.
  if (system_ != nullptr) system_->physics().SetDamping(handle_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  if (!CheckDrag(*this, angularDrag)) return;
  angularDrag_ = angularDrag;
  if (system_ != nullptr) system_->physics().SetDamping(handle_, drag_, angularDrag_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  // Bits outside kFreezeAll are dropped before they are stored.
  constraints_ = constraints & RigidbodyConstraints::kFreezeAll;
  if (system_ == nullptr) return;
  const PhysicsBodyDesc d = Desc();
  system_->physics().SetFreeze(handle_, d.freezePosition, d.freezeRotation);
}

void Rigidbody::SetContinuousDetection(bool continuous) {
  continuous_ = continuous;
  if (system_ != nullptr) system_->physics().SetContinuous(handle_, continuous);
}

glm::vec3 Rigidbody::velocity() const {
  return system_ != nullptr ? system_->physics().GetLinearVelocity(handle_) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  // A kinematic body ignores the call silently: the kinematic test comes first, so not even a bad
  // velocity is logged.
  if (isKinematic_ || !CheckVelocity(*this, velocity)) return;
  if (system_ != nullptr) {
    system_->physics().SetLinearVelocity(handle_, velocity);
  } else {
    pendingVelocity_ = velocity;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return system_ != nullptr ? system_->physics().GetAngularVelocity(handle_)
                            : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (isKinematic_ || !CheckVelocity(*this, velocity)) return;
  if (system_ != nullptr) {
    system_->physics().SetAngularVelocity(handle_, velocity);
  } else {
    pendingAngularVelocity_ = velocity;
  }
}

void Rigidbody::Sleep() {
  if (system_ != nullptr) system_->physics().Sleep(handle_);
}

void Rigidbody::WakeUp() {
  if (system_ != nullptr) system_->physics().WakeUp(handle_);
}

bool Rigidbody::IsSleeping() const {
  // Without a system the body counts as awake.
  return system_ != nullptr && system_->physics().IsSleeping(handle_);
}

void Rigidbody::OnEnable() {
  // When the world has no physics system the body stays unregistered, and the setters go on
  // working on the fields alone.
  if (PhysicsSystem* s = PhysicsSystem::Of(world())) s->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (system_ != nullptr) system_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (system_ != nullptr) system_->RemoveBody(*this);
}

}  // namespace engine

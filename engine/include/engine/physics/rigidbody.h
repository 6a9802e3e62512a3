#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

class PhysicsSystem;

// Per-axis freezes of a body, as flags with fixed values, so that saved flags can be restored
// as they were.
enum class RigidbodyConstraints : int32_t {
  kNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  kFreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  kFreezeAll = kFreezePosition | kFreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int32_t>(a) &
                                           static_cast<int32_t>(RigidbodyConstraints::kFreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints flags, RigidbodyConstraints mask) {
  return (static_cast<int32_t>(flags) & static_cast<int32_t>(mask)) != 0;
}

// A rigid body made of the colliders on its object and below it (down to the next Rigidbody).
// Dynamic bodies are moved by the simulation and write their pose back to the transform after
// each step; kinematic bodies follow their transform (moved by animation or a parent) and
// push dynamic bodies with that motion. A dynamic body frozen on all axes is not moved by the
// simulation and follows its transform (a bone collider that only pushes). Settings may be
// changed at any time. While disabled, its colliders count as colliders without a body.
// Removing or changing a body or a solid collider wakes the sleeping bodies resting on it.
// Engine thread only.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  // kg; values <= 0 are refused with an error log line.
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  // Switching either way starts the body from rest at its transform's pose.
  void SetIsKinematic(bool isKinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Linear and angular damping per second (velocity *= exp(-drag * dt)).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Continuous detection against fast motion while dynamic (on by default).
  bool continuousDetection() const { return continuous_; }
  void SetContinuousDetection(bool continuous);

  // World velocity (m/s). A kinematic body reports the velocity of its last move and ignores
  // writes; writing wakes a dynamic body. Frozen axes stay 0.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  // rad/s, world space.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);

  // A sleeping body is not simulated until something touches it or it is woken.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;

  PhysicsBodyDesc Desc() const;

  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::kNone;
  bool continuous_ = true;
  // Velocities set while not registered, applied on registration.
  glm::vec3 pendingVelocity_{0.f};
  glm::vec3 pendingAngularVelocity_{0.f};
  // Physics registration, kept by PhysicsSystem.
  PhysicsSystem* system_ = nullptr;
  PhysicsBodyHandle handle_;
  uint64_t seenChange_ = 0;
  uint64_t writtenChange_ = 0;  // the change count its transform got from the last write-back
  PhysicsPose knownPose_;       // its pose in physics when last pushed there or written back
  int32_t slot_ = -1;
  bool badPoseLogged_ = false;
  // Whether only the body and its own colliders are registered on and below its transform,
  // as found when the layout of the hierarchy and of the registrations was aloneAt_.
  bool alone_ = false;
  uint64_t aloneAt_ = 0;
};

}  // namespace engine

#pragma once

// Handle-based rigid-body world over Bullet. The components (Rigidbody, the colliders, Physics)
// sit on top of it; it knows nothing of scene objects and can be used on its own.
//
// Model
//  - A body is dynamic or kinematic. Its solid colliders form one Bullet body (a compound when
//    there are several or one is offset); each of its trigger colliders is a separate Bullet
//    object that follows the body.
//  - A collider without a body is static. Moving it (SetColliderPose after its first step)
//    makes it "animated": Bullet then treats it as kinematic so that contacts know its motion,
//    while the event rules still count it as static.
//  - Shapes are created at their real, scaled size; Bullet's margins lie inside them, and
//    Bullet runs at ten units per metre so that millimetre shapes touch at their real size.
//  - Ray casts, bounds and closest points are computed exactly from the shapes.
//  - Dynamic bodies use continuous detection against fast motion. A trigger moved by its own
//    motion (an animated collider, or a trigger on a kinematic body) that moved further than
//    its half size since the last step is swept along the poses it was given since (every
//    SetColliderPose / MoveBody, not only the last): a pair it crossed without touching at
//    either end begins in that step and ends in the next. A move faster than 10 m/s is taken
//    as a teleport and crosses nothing; SetBodyPose is always one.
//  - Removing a body or a solid collider, or rebuilding it in Bullet (a change of a collider's
//    shape, trigger flag or layer, of a body's colliders or kinematic flag), wakes the
//    sleeping dynamic bodies touching it: nothing is left resting on what has gone.
//
// Event rules:
//  - Colliders of the same body never interact.
//  - A pair is considered only when the layer matrix lets its two layers collide.
//  - Two solid colliders give collision events when at least one of them is on a dynamic body;
//    static-static, static-kinematic and kinematic-kinematic give nothing (and do not push).
//  - When at least one collider is a trigger, the pair gives trigger events when at least one
//    side has a body (kinematic or dynamic); static against static (trigger or not) gives none.
//    Triggers never push.
//  - Solid colliders touch when their surfaces are within kContactOffset; a pair with a trigger
//    touches when the shapes overlap (separation <= 0).
//  - Per step and pair: Begin when the pair starts touching, Stay while it keeps touching
//    (none while both sides sleep; a static collider that is not animated counts as
//    sleeping), End when it stops.
//  - Destroying a collider or body (which is how colliders are disabled) drops its pairs
//    silently: no End event. Changing a collider's shape, layer, trigger flag or body keeps
//    its pairs: they go on (Stay), end when no longer allowed or touching, and a pair that
//    turns from trigger to collision (or back) ends as the one and begins as the other.
//  - Events are collected after each Step and ordered by collider pair (creation slots), so the
//    same sequence of calls gives the same events.
//
// Threading: one world is used from one thread (the engine thread).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/contact_point.h"
#include "engine/physics/shape_geometry.h"

namespace engine {

// Handle with a generation: reads as invalid once its target is destroyed.
template <class Tag>
struct PhysicsHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(PhysicsHandle, PhysicsHandle) = default;
};
using PhysicsBodyHandle = PhysicsHandle<struct PhysicsBodyTag>;
using PhysicsColliderHandle = PhysicsHandle<struct PhysicsColliderTag>;

// How a collider takes part in the event rules.
enum class PhysicsMotion : uint8_t { kStatic = 0, kKinematic = 1, kDynamic = 2 };

struct PhysicsBodyDesc {
  PhysicsPose pose;  // world pose of the body's frame
  bool kinematic = false;
  float mass = 1.f;  // kg, used while dynamic; clamped to > 0
  bool useGravity = true;
  float drag = 0.f;           // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  glm::bvec3 freezePosition{false};
  glm::bvec3 freezeRotation{false};
  bool continuous = true;  // continuous detection while dynamic (fast bodies do not tunnel)
  uint64_t userData = 0;
};

struct PhysicsColliderDesc {
  ShapeDesc shape;
  bool isTrigger = false;
  int32_t layer = 0;  // 0..31
  uint64_t userData = 0;
};

enum class ContactEventType : uint8_t {
  kTriggerBegin,
  kTriggerStay,
  kTriggerEnd,
  kCollisionBegin,
  kCollisionStay,
  kCollisionEnd,
};

// One event of the last step for the pair (a, b); both sides are to be told.
struct ContactEvent {
  ContactEventType type = ContactEventType::kTriggerBegin;
  PhysicsColliderHandle a, b;
  uint64_t userA = 0, userB = 0;
  // Collision begin/stay: the touching points in eventPoints(), normals pointing from b
  // towards a (flip them for b). Empty for triggers and end events.
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
};

// A dynamic body that the last step may have moved, with the user value it was created with.
struct PhysicsMovedBody {
  PhysicsBodyHandle body;
  uint64_t userData = 0;
};

struct PhysicsRaycastHit {
  PhysicsColliderHandle collider;
  uint64_t userData = 0;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // surface normal at the hit
  float distance = 0.f;   // from the origin (m)
};

class PhysicsWorld {
 public:
  // Surfaces of two solid colliders closer than this count as touching (m). Small enough that
  // two boxes 2 mm apart do not touch.
  static constexpr float kContactOffset = 0.001f;
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Bodies -----------------------------------------------------------------------------
  PhysicsBodyHandle CreateBody(const PhysicsBodyDesc& desc);
  // Destroys the body and its colliders, silently.
  void DestroyBody(PhysicsBodyHandle body);
  bool IsValid(PhysicsBodyHandle body) const;

  // Teleport: the body is placed at once (and woken); velocities are kept.
  void SetBodyPose(PhysicsBodyHandle body, const PhysicsPose& pose);
  // Kinematic bodies: the pose to be at for the next step; the motion towards it is known to
  // Bullet as velocity, so dynamic bodies are pushed properly. Dynamic bodies: a teleport.
  void MoveBody(PhysicsBodyHandle body, const PhysicsPose& pose);
  PhysicsPose GetBodyPose(PhysicsBodyHandle body) const;

  void SetKinematic(PhysicsBodyHandle body, bool kinematic);
  bool IsKinematic(PhysicsBodyHandle body) const;
  void SetMass(PhysicsBodyHandle body, float mass);
  void SetUseGravity(PhysicsBodyHandle body, bool useGravity);
  void SetDamping(PhysicsBodyHandle body, float drag, float angularDrag);
  // Per-axis freezes of world position and rotation (they do not stop teleports).
  void SetFreeze(PhysicsBodyHandle body, glm::bvec3 position, glm::bvec3 rotation);
  void SetContinuous(PhysicsBodyHandle body, bool continuous);
  // m/s and rad/s, world space. Setting wakes a dynamic body; kinematic bodies ignore it.
  void SetLinearVelocity(PhysicsBodyHandle body, const glm::vec3& velocity);
  glm::vec3 GetLinearVelocity(PhysicsBodyHandle body) const;
  void SetAngularVelocity(PhysicsBodyHandle body, const glm::vec3& velocity);
  glm::vec3 GetAngularVelocity(PhysicsBodyHandle body) const;
  void Sleep(PhysicsBodyHandle body);
  void WakeUp(PhysicsBodyHandle body);
  bool IsSleeping(PhysicsBodyHandle body) const;

  // --- Colliders --------------------------------------------------------------------------
  // `pose` is the collider's pose relative to the body's frame when `body` is given, and its
  // world pose otherwise. An invalid body handle that is not empty is refused (empty result).
  PhysicsColliderHandle CreateCollider(const PhysicsColliderDesc& desc, PhysicsBodyHandle body,
                                       const PhysicsPose& pose);
  // Silent: no End events for its pairs.
  void DestroyCollider(PhysicsColliderHandle collider);
  bool IsValid(PhysicsColliderHandle collider) const;

  // Relative to the body, or the world pose of a collider without a body.
  void SetColliderPose(PhysicsColliderHandle collider, const PhysicsPose& pose);
  void SetColliderShape(PhysicsColliderHandle collider, const ShapeDesc& shape);
  void SetColliderTrigger(PhysicsColliderHandle collider, bool isTrigger);
  void SetColliderLayer(PhysicsColliderHandle collider, int32_t layer);
  // Moves the collider to another body (or to none, `pose` then being its world pose),
  // keeping its handle and pairs. An invalid non-empty body handle is ignored.
  void SetColliderBody(PhysicsColliderHandle collider, PhysicsBodyHandle body,
                       const PhysicsPose& pose);
  PhysicsPose GetColliderWorldPose(PhysicsColliderHandle collider) const;
  // World bounds at the real size, and the closest point on or in the collider (a point
  // inside is returned unchanged), both exact (no margins), at the collider's current pose.
  Bounds GetColliderBounds(PhysicsColliderHandle collider) const;
  glm::vec3 ClosestPoint(PhysicsColliderHandle collider, const glm::vec3& point) const;
  const PhysicsColliderDesc* GetColliderDesc(PhysicsColliderHandle collider) const;
  PhysicsBodyHandle GetColliderBody(PhysicsColliderHandle collider) const;
  PhysicsMotion GetColliderMotion(PhysicsColliderHandle collider) const;

  // --- World ------------------------------------------------------------------------------
  void SetGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;
  // Layer matrix (symmetric; every pair collides by default). Layers outside 0..31 are
  // ignored. Existing pairs of the two layers are re-examined on the next step.
  void SetLayerCollision(int32_t layerA, int32_t layerB, bool collide);
  bool GetLayerCollision(int32_t layerA, int32_t layerB) const;

  // One simulation step of dt seconds, then the events of this step are collected.
  void Step(float dt);
  // Events of the last step, ordered by pair.
  const std::vector<ContactEvent>& events() const;
  const std::vector<ContactPoint>& eventPoints() const;
  // The dynamic bodies the last Step may have moved, in no set order: those awake after it
  // and those that fell asleep in it. Any other dynamic body is where it was before the step.
  const std::vector<PhysicsMovedBody>& movedBodies() const;

  // Closest hit along the ray within maxDistance (kUnlimited allowed). Colliders containing
  // the origin are not hit. `layerMask` bit i selects layer i. Triggers are hit when asked.
  std::optional<PhysicsRaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, uint32_t layerMask,
                                           bool hitTriggers) const;

  size_t bodyCount() const;
  size_t colliderCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

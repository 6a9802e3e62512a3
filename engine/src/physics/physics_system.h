#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/fixed_step_system.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Component;
class GameObject;
class Rigidbody;
class Transform;
class TransformJournal;
class World;

// The physics of one World: keeps the Rigidbody and Collider components registered in a
// PhysicsWorld, syncs transforms before each step and at the end of each frame (kinematic
// bodies and animated colliders follow their transforms, moved dynamic bodies are teleported;
// fast triggers are swept through every frame's pose), writes dynamic poses back
// after it and delivers the step's events to the components. Installed on the World as its
// fixed-step system on first use. Engine thread only.
// Scale of a transform as the product of the local scales up to the root (shear ignored).
glm::vec3 ChainScale(const Transform& t);

class PhysicsSystem final : public FixedStepSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  // The World's physics, installed on first use; nullptr (with an error log line, once) when
  // the World already runs another fixed-step system.
  static PhysicsSystem* Of(World& world);

  PhysicsWorld& physics() { return physics_; }
  World& world() const { return world_; }

  void Step(float dt) override;
  void DispatchEvents() override;
  // Pushes the frame's transforms: when frames come faster than steps, the poses of the frames
  // in between are what a fast trigger is swept through (a fingertip may be inside a button in
  // one of them only).
  void OnFrameEnd() override;

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  // The collider's shape, trigger flag or layer changed.
  void UpdateCollider(Collider& collider);

  // Transforms to physics, as before a step.
  void Sync();
  bool MovedOnlyWithItsBody(const Collider& c, const Transform& t, uint64_t changeCount) const;
  // Before a query: a Sync when none has happened in this frame yet.
  void SyncForQuery();

  bool queriesHitTriggers = true;

  // The registered collider a physics user value names, or nullptr.
  Collider* ColliderOf(uint64_t userData, PhysicsColliderHandle handle) const;

 private:
  TransformJournal& journal() const;
  // Calls onBody / onCollider on the components registered here on `root`'s subtree.
  template <class OnBody, class OnCollider>
  void VisitRegistered(const Transform& root, OnBody&& onBody, OnCollider&& onCollider);
  void CollectChanged();
  bool MovesOnlyItsOwn(Rigidbody& body);
  Rigidbody* OwnerOf(const Collider& collider) const;
  void Register(Collider& collider, Rigidbody* owner);
  void Unregister(Collider& collider);
  // Moves a registered collider to another body (or none), keeping its contacts going.
  void Reassign(Collider& collider, Rigidbody* owner);
  PhysicsPose PoseFor(const Collider& collider, const Rigidbody* owner) const;
  void WriteBack();
  bool StillRegistered(const ContactEvent& e, Collider*& a, Collider*& b);
  template <class C>
  static bool Usable(const PhysicsPose& pose, C& component);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T& item);
  template <class T, class Handle>
  static void Place(std::vector<T*>& at, Handle handle, T* item);
  // The contact listeners of a collider (see Collider::ContactListeners), brought up to date.
  const std::vector<Collider::ContactListener>& CurrentListeners(Collider& collider) const;
  template <class Hook>
  void Deliver(Collider& receiver, const char* hookName, Hook&& hook);
  bool RefusedWhileDispatching(const char* what);
  static constexpr size_t kCollidersAhead = 8, kListenersAhead = 4;
  void Prefetch(const ContactEvent& e, bool pointedTo) const;

  World& world_;
  PhysicsWorld physics_;
  int64_t syncedFrame_ = -1;  // frame count of the last Sync
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  // The registered components by the slot of their physics handle: events and moved bodies
  // name them by handle, and a look-up here costs less than resolving their object ids.
  std::vector<Rigidbody*> bodyAt_;
  std::vector<Collider*> colliderAt_;
  std::vector<Collider::ContactListener> targets_;  // scratch: components to call
  std::vector<Collider*> reassign_;                 // scratch: colliders whose body changed
  uint64_t unregistered_ = 0;                       // colliders unregistered so far
  uint64_t layoutChanges_ = 1;  // registrations and changes of a collider's body so far
  bool dispatching_ = false;    // in DispatchEvents, calling hooks
  bool nestedLogged_ = false;   // a nested step or dispatch was logged in this dispatch
  uint64_t resolvedAt_ = 0;     // the count when the dispatch last resolved its event's colliders
  std::vector<int32_t> movedSlots_;  // scratch: bodies_ positions the step may have moved
  // Scratch of the Sync: the journal's entries, the walk of their subtrees, and the positions
  // in bodies_ and colliders_ found there.
  std::vector<Transform*> changed_;
  std::vector<const Transform*> walk_;
  std::vector<int32_t> bodySlots_, colliderSlots_;
  Collision collisionA_, collisionB_;  // scratch records, reused
};

}  // namespace engine

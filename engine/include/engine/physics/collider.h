#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"
#include "engine/ref.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

// Base of the box, sphere and capsule colliders. A collider takes part in physics while it is
// enabled and its object is active. It belongs to the nearest enabled Rigidbody on its object
// or above it; without one it is static (moving its transform makes it "animated": it then
// pushes bodies with its real motion and still counts as static for the event rules, see
// physics_world.h).
//
// Trigger and collision hooks are called on the enabled components of the collider's object,
// and also on those of its Rigidbody's object when that is another object. Disabling,
// deactivating or destroying a collider sends no end events; bodies asleep on a solid one wake
// and fall. Engine thread only.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  // The body this collider is part of, or nullptr (static or not in physics).
  Rigidbody* attachedRigidbody() const;

  // World axis-aligned bounds from the current transform, at the real (scaled) size. A
  // disabled collider has zero extents at its transform's position.
  Bounds bounds() const;
  // The point of the collider closest to `position` (world space, current transform); a
  // point inside is returned unchanged.
  glm::vec3 ClosestPoint(const glm::vec3& position) const;

  // The shape as described by the component, with the transform's lossy scale.
  ShapeDesc worldShape() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  virtual ShapeDesc shapeDesc() const = 0;  // without scale
  // Derived setters call this after a change of size, centre or direction.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;

  bool isTrigger_ = false;
  // Physics registration, kept by PhysicsSystem.
  PhysicsSystem* system_ = nullptr;
  PhysicsColliderHandle handle_;
  Ref<Rigidbody> body_;
  uint64_t seenChange_ = 0;
  int32_t physicsLayer_ = -1;  // the layer last given to physics
  int32_t slot_ = -1;
  bool badPoseLogged_ = false;
  // The components of its object and of its body's object that override a contact hook, as
  // the dispatch last found them; the list goes stale when the body changes or a component
  // comes or goes anywhere in the World (which also keeps each pointer valid while it holds).
  struct ContactListener {
    Component* component;
    ObjectId id;
  };
  struct ContactListeners {
    std::vector<ContactListener> entries;
    ObjectId body;                     // the body's when the list was taken
    uint64_t componentSetChanges = 0;  // the World's count when the list was taken
    bool valid = false;
  } listeners_;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/physics/contact_point.h"
#include "engine/ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What one collider learns about a collision with another: the other collider, its object
// and body, and the points of contact as seen from this side (normals point from the other
// collider towards this one). End events carry no contact points. The handles read as absent
// once their target is destroyed, so a record may be kept.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<GameObject> gameObject;  // its object
  Ref<Rigidbody> rigidbody;    // its body; absent for a collider without one
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // Index 0 .. contactCount() - 1.
  const ContactPoint& GetContact(int index) const {
    return contacts.at(static_cast<size_t>(index));
  }
  // The other object's transform, or nullptr once it is gone.
  Transform* transform() const;
};

}  // namespace engine

#include <algorithm>
#include <cmath>
#include <optional>

#include "physics/physics_world_impl.h"

namespace engine {

// Exact ray cast: Bullet's broadphase finds the candidates, the shapes are hit exactly. Most
// candidates are missed, so each one costs only the test in its own frame; the world point
// and normal are made for the hits kept.
struct PhysicsWorld::Impl::RayCallback final : btBroadphaseRayCallback {
  const Impl* impl = nullptr;
  glm::vec3 origin{0.f}, direction{0.f};
  btVector3 originBt{0, 0, 0}, directionBt{0, 0, 0};  // the same ray in Bullet's units
  uint32_t layerMask = 0;
  bool hitTriggers = true;
  float best = 0.f;
  uint32_t hitSlot = kNone;  // the nearest hit so far, and its world normal
  glm::vec3 hitNormal{0.f};

  bool Wanted(const Collider& c) const {
    return (layerMask & (1u << c.desc.layer)) != 0 && (hitTriggers || !c.desc.isTrigger);
  }
  // Keeps a hit at `distance` when it is the nearest so far; of equal distances the older
  // slot wins, whatever order the tree visits them in.
  bool Keep(uint32_t slot, float distance) {
    if (hitSlot != kNone && (distance > best || (distance == best && slot > hitSlot))) {
      return false;
    }
    best = distance;
    hitSlot = slot;
    return true;
  }

  // A collider whose shape's own frame is the Bullet transform in hand (a body's single
  // centred shape, a collider without a body): the ray is taken into it through its matrix.
  void Consider(uint32_t slot, const btTransform& frame) {
    const Collider& c = *impl->colliders[slot];
    if (!Wanted(c)) return;
    const btMatrix3x3& basis = frame.getBasis();
    const glm::vec3 o = FromBtLength((originBt - frame.getOrigin()) * basis);
    const auto h =
        ShapeRaycastLocal(ResolveShape(c.desc.shape), o, ToGlm(directionBt * basis), best);
    if (h && Keep(slot, h->distance)) hitNormal = ToGlm(basis * ToBt(h->normal));
  }
  void Consider(uint32_t slot) {
    const Collider& c = *impl->colliders[slot];
    if (!Wanted(c)) return;
    const auto h = ShapeRaycast(c.desc.shape, impl->ColliderWorldPose(c), origin, direction, best);
    if (h && Keep(slot, h->distance)) hitNormal = h->normal;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* rec = static_cast<const ObjectRecord*>(obj->getUserPointer());
    if (rec->role == ObjectRecord::Role::kBodyTrigger) {
      Consider(rec->collider);  // its object follows the body only after a step
    } else if (rec->collider != kNone) {
      // A collider without a body, or a body's single centred shape: the object's transform
      // is the shape's frame (the record names that collider for the contact walk as well).
      Consider(rec->collider, obj->getWorldTransform());
    } else {
      for (uint32_t slot : impl->bodies[rec->body]->solids) Consider(slot);
    }
    return true;
  }
};

std::optional<PhysicsRaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin,
                                                       const glm::vec3& direction,
                                                       float maxDistance, uint32_t layerMask,
                                                       bool hitTriggers) const {
  Impl& m = *impl_;
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance >= 0.f) || !std::isfinite(len)) return std::nullopt;
  m.FlushAabbs(false);
  Impl::RayCallback cb;
  cb.impl = &m;
  cb.origin = origin;
  cb.direction = direction / len;
  cb.layerMask = layerMask;
  cb.hitTriggers = hitTriggers;
  cb.best = maxDistance;
  const btVector3 dir = ToBt(cb.direction);
  cb.directionBt = dir;
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.f;
  }
  cb.m_lambda_max = std::min(maxDistance, 1e17f) * kScale;
  cb.originBt = ToBtLength(origin);
  m.broadphase.rayTest(cb.originBt, cb.originBt + dir * cb.m_lambda_max, cb);
  if (cb.hitSlot == kNone) return std::nullopt;
  return PhysicsRaycastHit{m.HandleOf(cb.hitSlot), m.colliders[cb.hitSlot]->desc.userData,
                           origin + cb.direction * cb.best, cb.hitNormal, cb.best};
}

Bounds PhysicsWorld::GetColliderBounds(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? ShapeBounds(c->desc.shape, impl_->ColliderWorldPose(*c)) : Bounds{};
}

glm::vec3 PhysicsWorld::ClosestPoint(PhysicsColliderHandle h, const glm::vec3& point) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? ShapeClosestPoint(c->desc.shape, impl_->ColliderWorldPose(*c), point) : point;
}

}  // namespace engine

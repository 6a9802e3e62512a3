#include <algorithm>
#include <cmath>
#include <optional>

#include "physics/physics_world_impl.h"

namespace engine {

// Exact ray cast: Bullet's broadphase finds the candidates, the shapes are hit exactly.
struct PhysicsWorld::Impl::RayCallback final : btBroadphaseRayCallback {
  const Impl* impl = nullptr;
  glm::vec3 origin{0.f}, direction{0.f};
  uint32_t layerMask = 0;
  bool hitTriggers = true;
  float best = 0.f;
  std::optional<PhysicsRaycastHit> hit;

  // `frame`: the Bullet transform of the shape's own frame, when the caller has one (a body
  // whose single centred shape is its collision shape, a collider without a body); it spares
  // the pose conversions.
  void Consider(uint32_t slot, const btTransform* frame = nullptr) {
    const Collider& c = *impl->colliders[slot];
    if (!(layerMask & (1u << c.desc.layer))) return;
    if (c.desc.isTrigger && !hitTriggers) return;
    std::optional<ShapeRayHit> h;
    if (frame != nullptr) {
      const btMatrix3x3& b = frame->getBasis();
      const glm::mat3 rotation(ToGlm(b.getColumn(0)), ToGlm(b.getColumn(1)), ToGlm(b.getColumn(2)));
      h = ShapeRaycastInFrame(ResolveShape(c.desc.shape), rotation,
                              FromBtLength(frame->getOrigin()), origin, direction, best);
    } else {
      h = ShapeRaycast(c.desc.shape, impl->ColliderWorldPose(c), origin, direction, best);
    }
    if (!h) return;
    // Equal distances: the older slot wins, whatever order the tree visits them in.
    if (hit && (h->distance > best || (h->distance == best && slot > hit->collider.index))) {
      return;
    }
    best = h->distance;
    hit =
        PhysicsRaycastHit{impl->HandleOf(slot), c.desc.userData, h->point, h->normal, h->distance};
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* rec = static_cast<const ObjectRecord*>(obj->getUserPointer());
    if (rec->role == ObjectRecord::Role::kBodySolids) {
      const Body& b = *impl->bodies[rec->body];
      if (!b.usesCompound && b.solids.size() == 1) {
        Consider(b.solids[0], &obj->getWorldTransform());
        return true;
      }
      for (uint32_t slot : b.solids) Consider(slot);
    } else if (rec->role == ObjectRecord::Role::kStandalone) {
      Consider(rec->collider, &obj->getWorldTransform());  // always set with its pose
    } else {
      Consider(rec->collider);  // a body's trigger: its object follows the body after a step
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
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.f;
  }
  cb.m_lambda_max = std::min(maxDistance, 1e17f) * kScale;
  const btVector3 from = ToBtLength(origin);
  m.broadphase.rayTest(from, from + dir * cb.m_lambda_max, cb);
  return cb.hit;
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

/*
 * Manages colliders in the Bullet world and turns their descriptions into pooled Bullet shapes and
 * objects. A solid collider on a body has no object of its own: it reaches Bullet through the
 * body's shape, which RebuildBody renews. Triggers on bodies and colliders without a body get
 * their own object from AddOwnObject, with a record the contact walk reads. Changes of shape,
 * trigger flag or layer go through RebuildCollider, which takes objects out of the world before
 * replacing the shape they point at. Callers hold slot and generation handles, and a stale one
 * makes a setter do nothing and a getter return a default.
 */
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "physics/physics_world_impl.h"

namespace engine {

namespace {

// Sizes are scaled first and clamped afterwards, so kMinHalfExtent is a length in Bullet's units
// and a zero-sized box or sphere still gets some volume.
ShapePool::Ptr<btCollisionShape> MakeShape(ShapePool& pool, const ShapeDesc& desc) {
  ResolvedShape s = ResolveShape(desc);
  s.halfExtents *= kScale;
  s.radius *= kScale;
  s.halfSegment *= kScale;
  switch (s.type) {
    case ShapeType::kBox:
      return pool.Make<btBoxShape>(ToBt(glm::max(s.halfExtents, glm::vec3(kMinHalfExtent))));
    case ShapeType::kSphere:
      return pool.Make<btSphereShape>(std::max(s.radius, kMinHalfExtent));
    case ShapeType::kCapsule: {
      // Bullet's capsule height is the cylinder part only.
      const float r = std::max(s.radius, kMinHalfExtent);
      // The caps add a radius at each end: a scaled half segment of 0.5 and a radius of 0.25 give
      // h = 1 and a total length of 1.5. Zero is fine here and leaves a ball.
      const float h = 2.f * s.halfSegment;
      if (s.axis == 0) return pool.Make<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return pool.Make<btCapsuleShapeZ>(r, h);
      return pool.Make<btCapsuleShape>(r, h);
    }
  }
  return pool.Make<btSphereShape>(kMinHalfExtent);
}

}  // namespace

// Creates the collider's own Bullet object (triggers on bodies and colliders without one).
void PhysicsWorld::Impl::AddOwnObject(Collider& c, uint32_t slot) {
  c.rec = ObjectRecord{};
  c.rec.collider = slot;
  c.rec.trigger = c.desc.isTrigger;
  // One bit per layer: layer 3 gives 8, and SidesPairKind counts the trailing zeros to get row 3
  // back.
  c.rec.layers = 1u << c.desc.layer;
  if (c.body != kNone) {
    Body& b = *bodies[c.body];
    c.rec.role = ObjectRecord::Role::kBodyTrigger;
    c.rec.body = c.body;
    c.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
    auto obj = objects.Make<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->setWorldTransform(ShapeTransform(c, Compose(BodyPose(b), c.pose)));
    c.object = std::move(obj);
  } else {
    c.rec.role = ObjectRecord::Role::kStandalone;
    c.rec.motion = PhysicsMotion::kStatic;
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, c.shape.get());
    info.m_friction = kFriction;
    auto rb = objects.Make<btRigidBody>(info);
    // A mass of zero makes Bullet flag the body as static, so both motion flags are cleared before
    // exactly one is set.
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |=
        c.animated ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    rb->setWorldTransform(ShapeTransform(c, c.pose));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    c.object = std::move(rb);
  }
  c.rec.object = c.object.get();
  c.object->setUserPointer(&c.rec);
  // Stores a copy of the record for the contact walk, so it has to follow the lines that fill in
  // role, motion, layers and object.
  WalkSide::Store(c.rec);
  if (auto* rb = btRigidBody::upcast(c.object.get())) {
    // Group 1 with a full mask keeps Bullet's own filter bits from separating static objects from
    // each other; layers are judged from the record instead.
    world.addRigidBody(rb, 1, -1);
  } else {
    world.addCollisionObject(c.object.get(), 1, -1);
  }
  if (c.body != kNone || c.animated) {
    c.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // A resting static collider counts as inactive, which lets CollectTouches carry its pair with
    // a sleeping body over instead of walking the manifold again.
    c.object->forceActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider& c) {
  if (!c.object) return;
  // Neighbours must be woken while the object is still in the broadphase, since removal discards
  // its overlapping pairs. Otherwise a body asleep on top of it would stay hanging in the air.
  if (c.object->getBroadphaseHandle()) WakeTouching(*c.object);
  Forget(c.rec);
  if (c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
  // The object goes back to the pool and may stand for another collider or body next: the
  // record must not write its copy for the walk (WalkSide::Store) into it any more.
  c.rec.object = nullptr;
  c.object.reset();
}

// Re-creates a collider in Bullet after a change of shape, trigger flag or layer.
// Its pairs stay: the next step's diff says what became of them.
inline void PhysicsWorld::Impl::RebuildCollider(Collider& c, uint32_t slot) {
  RemoveOwnObject(c);
  // The body still points at the old shape: take it out of the world before replacing it.
  if (c.body != kNone) RemoveBodyFromWorld(*bodies[c.body]);
  // Assigning frees the old shape, so by now neither the collider's own object nor its body may be
  // in the world with it.
  c.shape = MakeShape(shapes, c.desc.shape);
  if (c.body != kNone) {
    Body& b = *bodies[c.body];
    if (c.desc.isTrigger) AddOwnObject(c, slot);
    RebuildBody(b, false);
  } else {
    AddOwnObject(c, slot);
  }
}

// ------------------------------------------------------------------------------------------------

PhysicsColliderHandle PhysicsWorld::CreateCollider(const PhysicsColliderDesc& desc,
                                                   PhysicsBodyHandle body,
                                                   const PhysicsPose& pose) {
  Impl& m = *impl_;
  Impl::Body* b = nullptr;
  // A null handle means a collider without a body, while a handle to a dead body fails here,
  // before a slot is taken.
  if (body) {
    b = m.GetBody(body);
    if (!b) return {};
  }
  uint32_t slot;
  if (!m.freeColliders.empty()) {
    slot = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.colliders.size());
    m.colliders.push_back(std::make_unique<Impl::Collider>());
  }
  Impl::Collider& c = *m.colliders[slot];
  // Generation 0 is skipped on wrap-around: 0xFFFFFFFF is followed by 1.
  c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
  c.alive = true;
  c.desc = desc;
  if (slot >= m.colliderKeys.size()) m.colliderKeys.resize(slot + 1);
  m.colliderKeys[slot] = Impl::ColliderKey{c.generation, desc.userData};
  if (!ValidLayer(c.desc.layer)) c.desc.layer = 0;
  c.body = b ? body.index : kNone;
  c.pose = pose;
  // The slot may be a reused one, so state left by its previous collider is reset.
  c.animated = false;
  c.sweepQueued = false;
  c.createdAtStep = m.stepCount;
  c.shape = MakeShape(m.shapes, desc.shape);
  if (b) {
    b->colliders.push_back(slot);
    if (c.desc.isTrigger) m.AddOwnObject(c, slot);
    m.RebuildBody(*b, false);
  } else {
    m.AddOwnObject(c, slot);
  }
  ++m.liveColliders;
  return PhysicsColliderHandle{slot, c.generation};
}

void PhysicsWorld::DestroyCollider(PhysicsColliderHandle h) {
  Impl& m = *impl_;
  Impl::Collider* c = m.GetCollider(h);
  if (!c) return;
  m.DropPairsOf(h.index);
  m.RemoveOwnObject(*c);
  if (c->body != kNone) {
    Impl::Body& b = *m.bodies[c->body];
    m.DetachCollider(b, h.index);
    // A trigger was not part of the body's shape, so its removal needs no rebuild, and a dying
    // body is not worth one.
    if (!c->desc.isTrigger && !b.dying) {
      m.RemoveBodyFromWorld(b);  // before its shape goes
      c->alive = false;
      m.RebuildBody(b, false);
    }
  }
  c->alive = false;
  c->shape.reset();
  m.freeColliders.push_back(h.index);
  --m.liveColliders;
}

bool PhysicsWorld::IsValid(PhysicsColliderHandle h) const {
  return impl_->GetCollider(h) != nullptr;
}

void PhysicsWorld::SetColliderPose(PhysicsColliderHandle h, const PhysicsPose& pose) {
  Impl& m = *impl_;
  Impl::Collider* c = m.GetCollider(h);
  if (!c || c->pose == pose) return;
  if (c->body != kNone) {
    c->pose = pose;
    Impl::Body& b = *m.bodies[c->body];
    if (c->desc.isTrigger) {
      if (b.desc.kinematic) m.NoteTriggerMotion(*c, h.index);
      c->object->setWorldTransform(m.ShapeTransform(*c, m.ColliderWorldPose(*c)));
      m.MarkDirty(c->rec);
    } else if (!b.usesCompound && IsIdentity(pose) && c->desc.shape.center == glm::vec3(0.f)) {
      // still the body's single centred shape
    } else if (!b.usesCompound) {
      // The body uses this collider's shape directly, which leaves no place for an offset; a
      // rebuild has to take the new pose in.
      m.RebuildBody(b, false);
    } else {
      // The order of solids is the order of the compound's children, and ColliderOf relies on it
      // too. With solids {4, 9, 2}, collider 9 is child 1. A solid collider of a compound body
      // must therefore be in this list.
      const auto it = std::find(b.solids.begin(), b.solids.end(), h.index);
      b.compound->updateChildTransform(static_cast<int>(it - b.solids.begin()),
                                       m.ShapeTransform(*c, pose), true);
      m.MarkDirty(b.rec);
    }
    return;
  }
  // A collider without a body that moves after its first step is animated: Bullet sees it as
  // kinematic from now on, so that it pushes dynamic bodies with its real motion.
  if (!c->animated && c->createdAtStep < m.stepCount) {
    c->animated = true;
    auto* rb = static_cast<btRigidBody*>(c->object.get());
    // Bullet sorts bodies into static and non-static when they are added, and updates kinematic
    // velocities from the non-static list. Changing the flag in place would leave this one out,
    // hence the removal and re-adding.
    m.Forget(c->rec);
    m.world.removeRigidBody(rb);
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
    m.world.addRigidBody(rb, 1, -1);
    rb->forceActivationState(DISABLE_DEACTIVATION);
    // Holds the old pose as the start of the motion. Bullet derives a kinematic body's velocity
    // from the gap between this and the world transform: 0.1 units in a step of 1/60 s is 6 units
    // per second.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
  }
  if (c->animated) m.NoteTriggerMotion(*c, h.index);
  c->pose = pose;
  const btTransform t = m.ShapeTransform(*c, pose);
  c->object->setWorldTransform(t);
  // A static collider is teleported, so both transforms move together and no velocity arises. For
  // an animated one the gap must remain.
  if (!c->animated) static_cast<btRigidBody*>(c->object.get())->setInterpolationWorldTransform(t);
  m.MarkDirty(c->rec);
}

void PhysicsWorld::SetColliderShape(PhysicsColliderHandle h, const ShapeDesc& shape) {
  Impl::Collider* c = impl_->GetCollider(h);
  if (!c || c->desc.shape == shape) return;
  c->desc.shape = shape;
  impl_->RebuildCollider(*c, h.index);
}

void PhysicsWorld::SetColliderTrigger(PhysicsColliderHandle h, bool isTrigger) {
  Impl::Collider* c = impl_->GetCollider(h);
  if (!c || c->desc.isTrigger == isTrigger) return;
  c->desc.isTrigger = isTrigger;
  impl_->RebuildCollider(*c, h.index);
}

void PhysicsWorld::SetColliderLayer(PhysicsColliderHandle h, int32_t layer) {
  Impl::Collider* c = impl_->GetCollider(h);
  // An invalid layer is ignored here and the old one kept, unlike in CreateCollider, which falls
  // back to layer 0.
  if (!c || !ValidLayer(layer) || c->desc.layer == layer) return;
  c->desc.layer = layer;
  impl_->RebuildCollider(*c, h.index);
}

void PhysicsWorld::SetColliderBody(PhysicsColliderHandle h, PhysicsBodyHandle body,
                                   const PhysicsPose& pose) {
  Impl& m = *impl_;
  Impl::Collider* c = m.GetCollider(h);
  if (!c) return;
  Impl::Body* target = nullptr;
  if (body) {
    target = m.GetBody(body);
    if (!target) return;
  }
  const uint32_t index = target ? body.index : kNone;
  // Also true when both are kNone, so a collider without a body that stays that way is just moved
  // and can become animated.
  if (index == c->body) {
    SetColliderPose(h, pose);
    return;
  }
  m.RemoveOwnObject(*c);
  if (c->body != kNone) {
    Impl::Body& old = *m.bodies[c->body];
    m.DetachCollider(old, h.index);
    c->body = kNone;
    // The old body is rebuilt without the collider before the new one takes it in, so the shape is
    // not part of two bodies at once. The shape itself is kept, as its description has not
    // changed.
    if (!c->desc.isTrigger && !old.dying) m.RebuildBody(old, false);
  }
  c->body = index;
  c->pose = pose;
  c->animated = false;
  c->sweepQueued = false;  // its pose now means another frame: nothing to sweep from
  // Restarts the placing period: another move before the next step does not make it animated.
  c->createdAtStep = m.stepCount;
  if (target) {
    target->colliders.push_back(h.index);
    if (c->desc.isTrigger) m.AddOwnObject(*c, h.index);
    m.RebuildBody(*target, false);
  } else {
    m.AddOwnObject(*c, h.index);
  }
}

PhysicsPose PhysicsWorld::GetColliderWorldPose(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? impl_->ColliderWorldPose(*c) : PhysicsPose{};
}

const PhysicsColliderDesc* PhysicsWorld::GetColliderDesc(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  // Points into the collider's record, so later setters show through it. The record is reused with
  // its slot: do not keep the pointer past the collider's destruction.
  return c ? &c->desc : nullptr;
}

PhysicsBodyHandle PhysicsWorld::GetColliderBody(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  if (!c || c->body == kNone) return {};
  return PhysicsBodyHandle{c->body, impl_->bodies[c->body]->generation};
}

PhysicsMotion PhysicsWorld::GetColliderMotion(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  // A stale handle also reads as static; IsValid tells the two apart.
  return c ? impl_->MotionOf(*c) : PhysicsMotion::kStatic;
}

}  // namespace engine

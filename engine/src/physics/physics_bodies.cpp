/*
 * Creates, changes and destroys the rigid bodies of a physics world on top of Bullet. Callers hold
 * handles made of a slot and a generation; when the lookup finds no body, setters do nothing and
 * getters return a neutral value. Each body's desc holds the requested settings: RebuildBody
 * derives everything from it, while ApplyBodySettings and ApplyGravity renew just their own part.
 * After a change of pose, SyncBodyTriggers brings the body's triggers along.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "physics/physics_world_impl.h"

namespace engine {

// Rebuilds shape, mass, flags and filtering of a body and puts it (back) into the world.
void PhysicsWorld::Impl::RebuildBody(Body& b, bool wake) {
  // Read before the body leaves the world, because the activation state is chosen from it at the
  // end.
  const bool wasSleeping = b.inWorld && !b.rb->isActive();
  RemoveBodyFromWorld(b);

  b.solids.clear();
  b.triggers.clear();
  b.rec.layers = 0;
  // Stays infinite when there are no solids, which makes ApplyBodySettings switch continuous
  // detection off.
  float minHalf = std::numeric_limits<float>::infinity();
  for (uint32_t slot : b.colliders) {
    Collider& c = *colliders[slot];
    c.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
    WalkSide::Store(c.rec);  // a trigger's own object; solids have none
    if (c.desc.isTrigger) {
      // Triggers add nothing to the body's shape, layers or inertia.
      b.triggers.push_back(slot);
      continue;
    }
    b.solids.push_back(slot);
    // One bit per layer: solids on layers 3 and 5 give 8 + 32 = 40.
    b.rec.layers |= 1u << c.desc.layer;
    minHalf = std::min(minHalf, SmallestHalfExtent(c.desc.shape));
  }
  b.rec.hasShapes = !b.solids.empty();
  b.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;

  b.compound = std::make_unique<btCompoundShape>();
  // Holds for a body without solids as well: an empty compound still gives Bullet a shape.
  b.usesCompound = true;
  if (b.solids.size() == 1) {
    const Collider& c = *colliders[b.solids[0]];
    // A lone solid that sits exactly on the body's origin can be the body's shape itself. With an
    // offset or a rotation it needs the compound to carry its transform.
    if (IsIdentity(c.pose) && c.desc.shape.center == glm::vec3(0.f)) b.usesCompound = false;
  }
  // The contact walk reads a single shape's collider from the record, without the body.
  b.rec.collider = b.usesCompound ? kNone : b.solids[0];
  // Comes after the record's layers, motion and collider have been set above.
  WalkSide::Store(b.rec);
  if (b.usesCompound) {
    for (uint32_t slot : b.solids) {
      const Collider& c = *colliders[slot];
      b.compound->addChildShape(ShapeTransform(c, c.pose), c.shape.get());
    }
    b.rb->setCollisionShape(b.compound.get());
  } else {
    b.rb->setCollisionShape(colliders[b.solids[0]]->shape.get());
  }

  int flags = b.rb->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.desc.kinematic) {
    b.rb->setMassProps(0.f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Bullet takes a mass of 0 for a static body, so a dynamic one gets at least a tiny mass.
    const float mass = std::max(b.desc.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (b.rec.hasShapes) {
      b.rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    } else {
      // Without a shape there is nothing to compute from. Bullet reads an inertia of 0 as one that
      // cannot be turned, so a small one is used: a mass of 2 gives 0.002 on each axis.
      inertia.setValue(mass * 1e-3f, mass * 1e-3f, mass * 1e-3f);
    }
    b.rb->setMassProps(mass, inertia);
  }
  // Must follow setMassProps, which marks a body of mass 0 as static; writing the flags now leaves
  // a kinematic body marked kinematic alone.
  b.rb->setCollisionFlags(flags);
  // Derives the world-space inertia from the local one just set and the body's rotation.
  b.rb->updateInertiaTensor();
  ApplyBodySettings(b, minHalf);

  world.addRigidBody(b.rb.get(), 1, -1);
  b.inWorld = true;
  // Adding puts static and kinematic bodies to sleep; kinematic ones must stay awake to be
  // moved, and gravity is set by addRigidBody only for dynamic bodies using world gravity.
  if (b.desc.kinematic) {
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else if (wake || !wasSleeping) {
    // activate alone does not lift DISABLE_DEACTIVATION, which a body that was kinematic until now
    // still has, so the state is forced first. activate then restarts the sleep timer.
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->activate(true);
  } else {
    b.rb->forceActivationState(ISLAND_SLEEPING);
  }
  ApplyGravity(b);
  // No made-up velocity for a kinematic body from its pose before the rebuild.
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  SyncBodyTriggers(b);
}

// Sets freezing, damping and continuous detection together, so each caller must pass the current
// minHalf even if it changes something else. Negative drag counts as 0. A drag of 2 gives a
// damping of 1 - exp(-2), about 0.865, which leaves about 0.135 of the speed after one second.
inline void PhysicsWorld::Impl::ApplyBodySettings(Body& b, float minHalf) {
  const glm::bvec3 fp = b.desc.freezePosition, fr = b.desc.freezeRotation;
  // A factor of 0 keeps impulses from moving the body along that axis.
  b.rb->setLinearFactor(btVector3(fp.x ? 0.f : 1.f, fp.y ? 0.f : 1.f, fp.z ? 0.f : 1.f));
  b.rb->setAngularFactor(btVector3(fr.x ? 0.f : 1.f, fr.y ? 0.f : 1.f, fr.z ? 0.f : 1.f));
  // Drag as a rate per second: v *= exp(-drag * dt) equals Bullet's (1 - d)^dt.
  b.rb->setDamping(1.f - std::exp(-std::max(0.f, b.desc.drag)),
                   1.f - std::exp(-std::max(0.f, b.desc.angularDrag)));
  if (!b.desc.kinematic && b.desc.continuous && std::isfinite(minHalf)) {
    // Bullet sweeps a sphere once a step moves the body farther than the threshold. A smallest
    // half extent of 0.1 gives a threshold of 0.05 and a sphere of 0.09, which still fits inside
    // the shape.
    b.rb->setCcdMotionThreshold(minHalf * 0.5f);
    b.rb->setCcdSweptSphereRadius(minHalf * 0.9f);
  } else {
    // A threshold of 0 turns the sweep off.
    b.rb->setCcdMotionThreshold(0.f);
    b.rb->setCcdSweptSphereRadius(0.f);
  }
}

// The same minimum that RebuildBody finds, for setters that change settings without a rebuild.
inline float PhysicsWorld::Impl::BodyMinHalf(const Body& b) const {
  float minHalf = std::numeric_limits<float>::infinity();
  for (uint32_t slot : b.solids) {
    minHalf = std::min(minHalf, SmallestHalfExtent(colliders[slot]->desc.shape));
  }
  return minHalf;
}

void PhysicsWorld::Impl::ApplyGravity(Body& b) {
  if (!b.desc.kinematic && b.desc.useGravity) {
    // The flag decides whether Bullet hands the world's gravity to this body when it is added or
    // when the world's gravity changes.
    b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(ToBtLength(gravity));
  } else {
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(btVector3(0, 0, 0));
  }
}

// ------------------------------------------------------------------------------------------------

PhysicsBodyHandle PhysicsWorld::CreateBody(const PhysicsBodyDesc& desc) {
  Impl& m = *impl_;
  uint32_t slot;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.bodies.size());
    m.bodies.push_back(std::make_unique<Impl::Body>());
    // Any body may fall asleep later: its place in the list is made now.
    if (m.sleepingTriggers.capacity() < m.bodies.size()) {
      // Doubling keeps this from happening for each new body: a ninth body that exceeds a capacity
      // of 8 reserves 18.
      m.sleepingTriggers.reserve(2 * m.bodies.size());
    }
  }
  Impl::Body& b = *m.bodies[slot];
  // Raised on each use of the slot, so handles to its former body no longer match. On wrapping
  // around it skips 0 and goes on with 1.
  b.generation = b.generation + 1 == 0 ? 1 : b.generation + 1;
  b.alive = true;
  b.desc = desc;
  b.colliders.clear();
  b.solids.clear();
  b.triggers.clear();
  b.compound = std::make_unique<btCompoundShape>();
  // Mass, inertia and shape need only satisfy the constructor here, as RebuildBody sets them again
  // from desc. The null is the motion state: without one, the pose is set directly on the body.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-6f), nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
  info.m_friction = kFriction;
  info.m_linearSleepingThreshold = kLinearSleepThreshold;
  info.m_angularSleepingThreshold = kAngularSleepThreshold;
  b.rb = m.objects.Make<btRigidBody>(info);
  b.rb->setWorldTransform(ToBt(desc.pose));
  b.rec = ObjectRecord{};
  b.rec.role = ObjectRecord::Role::kBodySolids;
  b.rec.body = slot;
  b.rec.object = b.rb.get();
  // The record's address stays good while the list of bodies grows, because each Body is allocated
  // on its own.
  b.rb->setUserPointer(&b.rec);
  // Keeps RebuildBody from taking the state of the slot's former body for that of the new one.
  b.inWorld = false;
  m.RebuildBody(b, true);
  ++m.liveBodies;
  return PhysicsBodyHandle{slot, b.generation};
}

void PhysicsWorld::DestroyBody(PhysicsBodyHandle h) {
  Impl& m = *impl_;
  Impl::Body* b = m.GetBody(h);
  if (!b) return;
  m.RemoveBodyFromWorld(*b);
  b->dying = true;
  // A copy, so the loop does not depend on what DestroyCollider does to the body's own list.
  const std::vector<uint32_t> owned = b->colliders;
  for (uint32_t slot : owned) DestroyCollider(m.HandleOf(slot));
  b->dying = false;
  b->rec.object = nullptr;  // as for a collider's own object (see RemoveOwnObject)
  // The body goes before the compound that it may still point to.
  b->rb.reset();
  b->compound.reset();
  b->alive = false;
  // The Body and its generation stay in the slot; the next CreateBody to take it raises the
  // generation.
  m.freeBodies.push_back(h.index);
  --m.liveBodies;
}

bool PhysicsWorld::IsValid(PhysicsBodyHandle h) const {
  return impl_->GetBody(h) != nullptr;
}

void PhysicsWorld::SetBodyPose(PhysicsBodyHandle h, const PhysicsPose& pose) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  const btTransform t = ToBt(pose);
  b->rb->setWorldTransform(t);
  // With both transforms equal, Bullet sees no movement and infers no velocity for a kinematic
  // body.
  b->rb->setInterpolationWorldTransform(t);
  if (!b->desc.kinematic) b->rb->activate(true);
  // A teleport: its triggers did not cross what lies between.
  for (uint32_t slot : b->triggers) impl_->colliders[slot]->sweepQueued = false;
  impl_->MarkDirty(b->rec);
  impl_->SyncBodyTriggers(*b);
}

void PhysicsWorld::MoveBody(PhysicsBodyHandle h, const PhysicsPose& pose) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  // Only kinematic bodies are moved with a velocity; a dynamic one is teleported.
  if (!b->desc.kinematic) {
    SetBodyPose(h, pose);
    return;
  }
  // Called while the body still has its old pose.
  for (uint32_t slot : b->triggers) impl_->NoteTriggerMotion(*impl_->colliders[slot], slot);
  // The interpolation transform is left behind on purpose: Bullet infers the velocity from the
  // difference. A move of 0.1 within a step of 0.02 counts as 5 per second, which is what pushes
  // other bodies.
  b->rb->setWorldTransform(ToBt(pose));
  impl_->MarkDirty(b->rec);
  impl_->SyncBodyTriggers(*b);
}

PhysicsPose PhysicsWorld::GetBodyPose(PhysicsBodyHandle h) const {
  const Impl::Body* b = impl_->GetBody(h);
  return b ? impl_->BodyPose(*b) : PhysicsPose{};
}

void PhysicsWorld::SetKinematic(PhysicsBodyHandle h, bool kinematic) {
  Impl::Body* b = impl_->GetBody(h);
  // Setting the same value again must not rebuild the body or stop its motion.
  if (!b || b->desc.kinematic == kinematic) return;
  b->desc.kinematic = kinematic;
  impl_->RebuildBody(*b, true);
  // Either way the body starts from rest, not with the motion Bullet inferred for it.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
}

bool PhysicsWorld::IsKinematic(PhysicsBodyHandle h) const {
  const Impl::Body* b = impl_->GetBody(h);
  return b && b->desc.kinematic;
}

void PhysicsWorld::SetMass(PhysicsBodyHandle h, float mass) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b || b->desc.mass == mass) return;
  b->desc.mass = mass;
  // The stored mass is used when the body is rebuilt as a dynamic one.
  if (b->desc.kinematic) return;
  const float m = std::max(mass, 1e-6f);
  // Used as it is for a body without shapes, with the same values as in RebuildBody.
  btVector3 inertia(m * 1e-3f, m * 1e-3f, m * 1e-3f);
  if (b->rec.hasShapes) b->rb->getCollisionShape()->calculateLocalInertia(m, inertia);
  b->rb->setMassProps(m, inertia);
  b->rb->updateInertiaTensor();
  impl_->ApplyGravity(*b);
}

void PhysicsWorld::SetUseGravity(PhysicsBodyHandle h, bool useGravity) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  b->desc.useGravity = useGravity;
  impl_->ApplyGravity(*b);
  // A sleeping body would otherwise go on hanging where it is. Turning gravity off wakes nothing.
  if (!b->desc.kinematic && useGravity) b->rb->activate(true);
}

void PhysicsWorld::SetDamping(PhysicsBodyHandle h, float drag, float angularDrag) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  b->desc.drag = drag;
  b->desc.angularDrag = angularDrag;
  // The smallest half extent is needed although only drag changed, because the continuous settings
  // are written again as well.
  impl_->ApplyBodySettings(*b, impl_->BodyMinHalf(*b));
}

void PhysicsWorld::SetFreeze(PhysicsBodyHandle h, glm::bvec3 position, glm::bvec3 rotation) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  b->desc.freezePosition = position;
  b->desc.freezeRotation = rotation;
  impl_->ApplyBodySettings(*b, impl_->BodyMinHalf(*b));
  // Bullet applies the factors to impulses only; take frozen velocity components away now.
  btVector3 v = b->rb->getLinearVelocity() * b->rb->getLinearFactor();
  btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
  b->rb->setLinearVelocity(v);
  b->rb->setAngularVelocity(w);
}

void PhysicsWorld::SetContinuous(PhysicsBodyHandle h, bool continuous) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  b->desc.continuous = continuous;
  impl_->ApplyBodySettings(*b, impl_->BodyMinHalf(*b));
}

void PhysicsWorld::SetLinearVelocity(PhysicsBodyHandle h, const glm::vec3& v) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b || b->desc.kinematic) return;
  // The factor drops frozen axes: with y frozen, (1, 2, 3) becomes (1, 0, 3).
  b->rb->setLinearVelocity(ToBtLength(v) * b->rb->getLinearFactor());
  // Setting a zero velocity leaves a sleeping body asleep.
  if (glm::dot(v, v) > 0.f) b->rb->activate(true);
}

glm::vec3 PhysicsWorld::GetLinearVelocity(PhysicsBodyHandle h) const {
  const Impl::Body* b = impl_->GetBody(h);
  if (!b) return glm::vec3(0.f);
  // A kinematic body's velocity is what Bullet inferred from its last move.
  return FromBtLength(b->rb->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(PhysicsBodyHandle h, const glm::vec3& v) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b || b->desc.kinematic) return;
  // An angular rate is not a length, so it takes the plain conversion, unlike the linear velocity.
  b->rb->setAngularVelocity(ToBt(v) * b->rb->getAngularFactor());
  if (glm::dot(v, v) > 0.f) b->rb->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(PhysicsBodyHandle h) const {
  const Impl::Body* b = impl_->GetBody(h);
  return b ? ToGlm(b->rb->getAngularVelocity()) : glm::vec3(0.f);
}

void PhysicsWorld::Sleep(PhysicsBodyHandle h) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b || b->desc.kinematic) return;
  // Cleared first, so that the body does not take up its old motion when it wakes.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(PhysicsBodyHandle h) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b || b->desc.kinematic) return;
  b->rb->forceActivationState(ACTIVE_TAG);
  b->rb->activate(true);
}

bool PhysicsWorld::IsSleeping(PhysicsBodyHandle h) const {
  const Impl::Body* b = impl_->GetBody(h);
  // A body that merely wants to sleep still counts as active in Bullet, so this turns true once it
  // is actually put to sleep. Kinematic bodies are reported as awake.
  return b && !b->desc.kinematic && !b->rb->isActive();
}

}  // namespace engine

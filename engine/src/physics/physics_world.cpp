#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "physics/physics_world_impl.h"

namespace engine {

namespace {

// A trigger has no response that a kept contact would steady, so the points of its pairs are
// found afresh in each step. Kept, a point goes on "penetrating" along its first normal while a
// trigger slides on through a plate, and the pair would never end.
void FreshTriggerContacts(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                          const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (pair.m_algorithm != nullptr && (!o0->hasContactResponse() || !o1->hasContactResponse()) &&
      dispatcher.needsCollision(o0, o1)) {
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  std::fill(std::begin(layerRows), std::end(layerRows), 0xffffffffu);
  // The step's lists start with room for the contacts of a scene of hands and items at play,
  // so that a step allocates nothing once a world is built, not even when the hands first reach
  // into a crowd.
  constexpr size_t kPairs = 1024;
  for (auto* v : {&prevPairs, &curPairs, &sweptPairs, &mergedPairs}) v->reserve(kPairs);
  touches.reserve(kPairs);
  touchOrder.reserve(kPairs);
  predictive.reserve(kPairs);
  carried.reserve(kPairs);
  prevIndex.Reset(kPairs);
  points.reserve(4 * kPairs);
  events.reserve(kPairs);
  sweepQueue.reserve(kPairs);
  awake.reserve(kPairs);
  moved.reserve(kPairs);
  sleepingTriggers.reserve(kPairs);
  dirtyAabbs.reserve(kPairs);
  sparePaths.resize(64);
  for (auto& path : sparePaths) path.reserve(kMostSweepPoses);
  sortScratch.keys.reserve(kPairs);
  sortScratch.counts.reserve(4 * 2048);  // the sort's digit counts, a few passes of 11 bits
  dispatcher.setNearCallback(&FreshTriggerContacts);
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBtLength(gravity));
  // Static and sleeping objects keep their bounds; moves of those are pushed by hand.
  world.setForceUpdateAllAabbs(false);
}

// The slots are declared after `world` and so are destroyed before it; taking their objects out
// here keeps Bullet from holding pointers to freed ones.
PhysicsWorld::Impl::~Impl() {
  for (auto& c : colliders) {
    if (c && c->alive && c->object && c->object->getBroadphaseHandle()) {
      world.removeCollisionObject(c->object.get());
    }
  }
  for (auto& b : bodies) {
    if (b && b->alive && b->inWorld) world.removeRigidBody(b->rb.get());
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  Impl& m = *impl_;
  m.gravity = g;
  m.world.setGravity(ToBtLength(g));
  // btDiscreteDynamicsWorld::setGravity skips sleeping bodies.
  for (auto& b : m.bodies) {
    if (b && b->alive) m.ApplyGravity(*b);
  }
}

glm::vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

// Keeps the matrix symmetric. Turning off 0 and 3 from the default leaves row 0 at 0xfffffff7 and
// row 3 at 0xfffffffe, with `affected` 0b1001.
void PhysicsWorld::SetLayerCollision(int32_t a, int32_t b, bool collide) {
  Impl& m = *impl_;
  if (!ValidLayer(a) || !ValidLayer(b) || GetLayerCollision(a, b) == collide) return;
  if (collide) {
    m.layerRows[a] |= 1u << b;
    m.layerRows[b] |= 1u << a;
  } else {
    m.layerRows[a] &= ~(1u << b);
    m.layerRows[b] &= ~(1u << a);
  }
  // Bullet filters pairs only when they are created: re-add everything on the two layers.
  const uint32_t affected = (1u << a) | (1u << b);
  for (uint32_t slot = 0; slot < m.colliders.size(); ++slot) {
    Impl::Collider& c = *m.colliders[slot];
    // Solids on a body have no object of their own; the body loop below covers them.
    if (!c.alive || !(affected & (1u << c.desc.layer)) || !c.object) continue;
    m.RemoveOwnObject(c);
    m.AddOwnObject(c, slot);
  }
  for (auto& body : m.bodies) {
    if (body && body->alive && (body->rec.layers & affected)) m.RebuildBody(*body, false);
  }
}

bool PhysicsWorld::GetLayerCollision(int32_t a, int32_t b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (impl_->layerRows[a] >> b) & 1u;
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  if (!(dt > 0.f) || !std::isfinite(dt)) {
    m.events.clear();
    m.moved.clear();
    return;
  }
  m.WakeTriggersOfWokenBodies();
  m.FlushAabbs(true);
  // One internal step of exactly dt: the fixed-step accumulator is the caller's.
  m.world.stepSimulation(dt, 0, dt);
  ++m.stepCount;
  m.FollowAwakeBodies();
  m.CollectTouches();
  if (!m.sweepQueue.empty()) m.SweepFastTriggers(dt);
  m.DiffPairs();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}
const std::vector<ContactPoint>& PhysicsWorld::eventPoints() const {
  return impl_->points;
}

const std::vector<PhysicsMovedBody>& PhysicsWorld::movedBodies() const {
  return impl_->moved;
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->liveBodies;
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->liveColliders;
}

}  // namespace engine

// Fast triggers swept between steps. A trigger that moves by its own motion (an animated
// collider, or a trigger on a kinematic body) is seen by the contact walk only where each step
// leaves it: a fingertip tapping at a few metres a second moves several centimetres per step
// and can cross a thin item between two steps, or be inside it only in a frame between two
// steps. When a trigger moved further than its own half size since the last step, its shape is
// cast along the poses it was given, from where it was to where it is, and what it crossed
// without touching at either end gets a Begin in this step and an End in the next one.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "physics/physics_world_impl.h"

namespace engine {

namespace {

// Faster than this (m/s) a trigger's move is taken as a teleport (a hand found again after
// tracking was lost), which crosses nothing: no hand moves that fast.
constexpr float kMaxSweptSpeed = 10.f;

// How far any point of a shape within `radius` of its origin moved (Bullet units), at most.
float MotionLength(const btTransform& from, const btTransform& to, float radius) {
  const btQuaternion turn = to.getRotation() * from.getRotation().inverse();
  return (to.getOrigin() - from.getOrigin()).length() + radius * turn.getAngleShortestPath();
}

}  // namespace

// Every object the cast touches on its way, not only the first.
struct PhysicsWorld::Impl::SweepHits final : btCollisionWorld::ConvexResultCallback {
  const Impl& impl;
  const btCollisionObject* self;
  uint32_t slot;
  std::vector<Pair>& out;

  WalkSide own;

  SweepHits(const Impl& i, const btCollisionObject* s, uint32_t c, std::vector<Pair>& o)
      : impl(i), self(s), slot(c), out(o), own(WalkSide::Of(*s)) {}

  // The rules as the walk's broadphase filter has them, before the cast: a static collider or
  // another hand bone is passed by without one.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    const WalkSide side = WalkSide::Of(*o);
    if (!side.hasShapes || (own.body != kNone && own.body == side.body)) return false;
    if (!RulesAllow(own.motion, true, side.motion, side.trigger)) return false;
    return (impl.layerRows[impl.colliders[slot]->desc.layer] & side.layers) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const WalkSide side = WalkSide::Of(*r.m_hitCollisionObject);
    uint32_t other = side.collider;
    if (!side.single) {  // a body's compound: the child names the collider
      const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
      const auto& solids = impl.bodies[side.body]->solids;
      other = child >= 0 && static_cast<size_t>(child) < solids.size()
                  ? solids[static_cast<size_t>(child)]
                  : kNone;
    }
    if (other == kNone || other == slot) return m_closestHitFraction;
    // The rules as for any pair: a trigger pair the layers and bodies allow.
    if (impl.PairKind(*impl.colliders[slot], *impl.colliders[other]) != 1) {
      return m_closestHitFraction;
    }
    const uint64_t key = PairKey(slot, other);
    out.push_back(
        {key, std::min(slot, other), std::max(slot, other), true, false, true, 0, 0, true});
    return m_closestHitFraction;  // unchanged: the cast goes on to the end
  }
};

inline void PhysicsWorld::Impl::SweepTrigger(uint32_t slot, const btTransform& from,
                                             const btTransform& to) {
  const Collider& c = *colliders[slot];
  SweepHits hits(*this, c.object.get(), slot, sweptPairs);
  world.convexSweepTest(static_cast<const btConvexShape*>(c.shape.get()), from, to, hits, 0.f);
}

// Adds the swept pairs that touch at neither end of the step to curPairs, in key order.
inline void PhysicsWorld::Impl::AddSweptPairs() {
  const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(sweptPairs.begin(), sweptPairs.end(), byKey);
  sweptPairs.erase(std::unique(sweptPairs.begin(), sweptPairs.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   sweptPairs.end());
  const auto kept = std::remove_if(sweptPairs.begin(), sweptPairs.end(), [&](const Pair& p) {
    const auto now = std::lower_bound(curPairs.begin(), curPairs.end(), p, byKey);
    if (now != curPairs.end() && now->key == p.key) return true;  // touching at the end
    const uint32_t at = prevIndex.Find(p.key, [&](uint32_t i) { return prevPairs[i].key; });
    return at != PairIndex::kAbsent && !prevPairs[at].swept;  // touching at the start
  });
  sweptPairs.erase(kept, sweptPairs.end());
  if (sweptPairs.empty()) return;
  // Merged through a list kept for it (std::inplace_merge would take a buffer every time).
  mergedPairs.clear();
  std::merge(curPairs.begin(), curPairs.end(), sweptPairs.begin(), sweptPairs.end(),
             std::back_inserter(mergedPairs), byKey);
  std::swap(curPairs, mergedPairs);
}

// The path of a queued trigger since the last step: from where it was then, through the poses
// it was given, to where it is. Cast along each leg when the whole is longer than its half size.
inline void PhysicsWorld::Impl::SweepPath(Collider& c, uint32_t slot, float dt) {
  btVector3 centre;
  btScalar radius = 0.f;
  c.shape->getBoundingSphere(centre, radius);
  radius += centre.length();
  const btTransform to = c.object->getWorldTransform();
  float length = 0.f;
  const btTransform* at = &c.sweepFrom;
  for (const btTransform& next : c.sweepPath) {
    length += MotionLength(*at, next, radius);
    at = &next;
  }
  length += MotionLength(*at, to, radius);
  // Slower, the poses overlap one another and the walk of the last one misses nothing.
  if (length <= SmallestHalfExtent(c.desc.shape)) return;
  const float longest = kMaxSweptSpeed * kScale * dt;
  at = &c.sweepFrom;
  const auto leg = [&](const btTransform& next) {
    const float legLength = MotionLength(*at, next, radius);
    if (legLength > 0.f && legLength <= longest) SweepTrigger(slot, *at, next);
    at = &next;
  };
  for (const btTransform& next : c.sweepPath) leg(next);
  leg(to);
}

void PhysicsWorld::Impl::SweepFastTriggers(float dt) {
  sweptPairs.clear();
  for (const uint32_t slot : sweepQueue) {
    Collider& c = *colliders[slot];
    if (!c.alive || !c.sweepQueued) continue;  // gone, or a teleport since
    c.sweepQueued = false;
    if (!c.desc.isTrigger || !c.object || c.object->getBroadphaseHandle() == nullptr) continue;
    if (c.shape->isConvex()) SweepPath(c, slot, dt);
  }
  sweepQueue.clear();
  if (!sweptPairs.empty()) AddSweptPairs();
}

}  // namespace engine

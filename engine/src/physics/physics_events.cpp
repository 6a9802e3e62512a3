#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "physics/physics_world_impl.h"

namespace engine {

inline bool PhysicsWorld::Impl::Asleep(const Collider& c) const {
  if (c.body == kNone) return !c.animated;
  const Body& b = *bodies[c.body];
  return !b.desc.kinematic && !b.rb->isActive();
}

inline uint32_t PhysicsWorld::Impl::ColliderOf(const WalkSide& side, int index) const {
  if (side.single) return side.collider;
  const Body& b = *bodies[side.body];  // a compound: the child index names the collider
  if (index < 0 || static_cast<size_t>(index) >= b.solids.size()) return kNone;
  return b.solids[static_cast<size_t>(index)];
}

// PairKind of two single-collider objects from what the walk keeps of them: the walk over
// sleeping pairs reaches no collider.
inline int PhysicsWorld::Impl::SidesPairKind(const WalkSide& a, const WalkSide& b) const {
  if (a.body != kNone && a.body == b.body) return 0;
  if (a.layers == 0 || !(layerRows[__builtin_ctz(a.layers)] & b.layers)) return 0;
  if (!RulesAllow(a.motion, a.trigger, b.motion, b.trigger)) return 0;
  return a.trigger || b.trigger ? 1 : 2;
}

// A manifold between two sleeping objects is not refreshed by Bullet, and a pair of two
// sleeping sides sends no stay: when it was touching at the last step, it still is, and only
// its presence is needed. Returns false when the manifold needs the full walk.
inline bool PhysicsWorld::Impl::CarryOver(const btPersistentManifold& m, const WalkSide& s0,
                                          const WalkSide& s1) {
  if (!s0.single || !s1.single) return false;
  const uint32_t c0 = s0.collider, c1 = s1.collider;
  if (c0 == kNone || c1 == kNone || c0 == c1) return true;
  const int kind = SidesPairKind(s0, s1);
  if (kind == 0) return true;
  const uint64_t key = PairKey(c0, c1);
  const uint32_t at = prevIndex.Find(key, [&](uint32_t i) { return prevPairs[i].key; });
  if (at == PairIndex::kAbsent || prevPairs[at].trigger != (kind == 1)) return false;
  const float threshold = (kind == 1 ? 0.f : kContactOffset) * kScale;
  for (int j = 0; j < m.getNumContacts(); ++j) {
    if (m.getContactPoint(j).getDistance() <= threshold) {
      // Both objects are asleep: a static collider that is not animated, or a sleeping
      // dynamic body; a kinematic body put to sleep still counts as awake for the stays.
      const bool asleep =
          s0.motion != PhysicsMotion::kKinematic && s1.motion != PhysicsMotion::kKinematic;
      carried[at] |= asleep ? kCarriedAsleep : kCarried;
      return true;
    }
  }
  return true;
}

void PhysicsWorld::Impl::SortTouches() {
  touchOrder.clear();
  if (touches.size() <= kOrderMask && colliders.size() <= (uint64_t{1} << kSlotBits)) {
    // The slots packed as tight as their count allows: the radix sort makes a pass per 11 bits.
    const auto slotBits =
        static_cast<unsigned>(std::bit_width(std::max<size_t>(colliders.size(), 1) - 1));
    for (const Touch& t : touches) {
      touchOrder.push_back((uint64_t{t.a} << (slotBits + kOrderBits)) |
                           (uint64_t{t.b} << kOrderBits) | t.order);
    }
    // Pushed in walk order, so a stable sort by the slots alone gives the order of the keys;
    // for fewer than kRadixSortFrom, the radix sort's counts cost more than a comparison sort.
    if (touchOrder.size() < kRadixSortFrom) {
      std::sort(touchOrder.begin(), touchOrder.end());
    } else {
      RadixSortFrom(touchOrder, sortScratch, kOrderBits);
    }
    return;
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  for (uint64_t i = 0; i < touches.size(); ++i) touchOrder.push_back(i);
}

// Copies touch points already in the list to its end (push_back copes with an argument that
// lies in the vector it grows).
inline void PhysicsWorld::Impl::AppendTouchPoints(uint32_t first, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) points.push_back(points[first + k]);
}

// Opens the touch of colliders c0 and c1 at the end of the list; returns its position.
inline size_t PhysicsWorld::Impl::OpenTouch(uint32_t c0, uint32_t c1, bool trigger, bool asleep,
                                            bool awake) {
  Touch t;
  t.a = std::min(c0, c1);
  t.b = std::max(c0, c1);
  t.key = PairKey(c0, c1);
  t.trigger = trigger;
  t.asleep = asleep;
  t.awake = awake;
  t.order = static_cast<uint32_t>(touches.size());
  t.firstPoint = static_cast<uint32_t>(points.size());
  t.pointCount = 0;
  touches.push_back(t);
  return touches.size() - 1;
}

// Adds a manifold point to the touch at `run`, its normal pointing from the touch's b to a
// (`swap` when the manifold's body 0 is the touch's b).
inline void PhysicsWorld::Impl::AddTouchPoint(size_t run, const btManifoldPoint& pt, float distance,
                                              bool swap) {
  // m_normalWorldOnB points from body 1 towards body 0.
  const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
  ContactPoint cp;
  cp.point = FromBtLength((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
  cp.normal = swap ? -normal : normal;
  cp.separation = distance;
  points.push_back(cp);
  ++touches[run].pointCount;
}

void PhysicsWorld::Impl::CollectTouches() {
  // The last step's points went with its events, which the diff below replaces.
  touches.clear();
  points.clear();
  carried.assign(prevPairs.size(), 0);
  prevIndex.Reset(prevPairs.size());
  for (size_t i = 0; i < prevPairs.size(); ++i) {
    prevIndex.Insert(prevPairs[i].key, static_cast<uint32_t>(i));
  }
  const bool anyPredictive = world.HasPredictive();
  const int n = dispatcher.getNumManifolds();
  if (anyPredictive) world.MarkPredictive(predictive, n);
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    if (anyPredictive && predictive[static_cast<size_t>(i)] != 0) continue;
    const WalkSide s0 = WalkSide::Of(*m->getBody0());
    const WalkSide s1 = WalkSide::Of(*m->getBody1());
    if (!m->getBody0()->isActive() && !m->getBody1()->isActive() && CarryOver(*m, s0, s1)) {
      continue;
    }
    const int sleep0 = WalkSide::SleepOf(*m->getBody0(), s0);
    const int sleep1 = WalkSide::SleepOf(*m->getBody1(), s1);
    const bool bothAsleep = sleep0 == 1 && sleep1 == 1, oneAwake = sleep0 == 0 || sleep1 == 0;
    if (s0.single && s1.single) {
      // One collider on each side (most manifolds): one pair for all the points.
      const uint32_t c0 = s0.collider, c1 = s1.collider;
      const int kind = c0 == kNone || c1 == kNone || c0 == c1 ? 0 : SidesPairKind(s0, s1);
      if (kind == 0) continue;
      const bool trigger = kind == 1;
      size_t run = kNone;
      for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        const float distance = pt.getDistance() / kScale;
        if (distance > (trigger ? 0.f : kContactOffset)) continue;
        if (run == kNone) run = OpenTouch(c0, c1, trigger, bothAsleep, oneAwake);
        if (trigger) break;  // a trigger's touch has no points
        AddTouchPoint(run, pt, distance, c1 < c0);
      }
      continue;
    }
    uint32_t lastA = kNone, lastB = kNone;
    int lastKind = 0;
    size_t run = kNone;  // index of the open Touch for (lastA, lastB)
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const uint32_t c0 = ColliderOf(s0, pt.m_index0);
      const uint32_t c1 = ColliderOf(s1, pt.m_index1);
      if (c0 == kNone || c1 == kNone || c0 == c1) continue;
      if (c0 != lastA || c1 != lastB) {
        lastA = c0;
        lastB = c1;
        lastKind = PairKind(*colliders[c0], *colliders[c1]);
        run = kNone;
      }
      if (lastKind == 0) continue;
      const bool trigger = lastKind == 1;
      const float distance = pt.getDistance() / kScale;
      if (distance > (trigger ? 0.f : kContactOffset)) continue;
      if (run == kNone) run = OpenTouch(c0, c1, trigger, bothAsleep, oneAwake);
      if (!trigger) AddTouchPoint(run, pt, distance, c1 < c0);
    }
  }
  // Manifold order is deterministic; sorting makes the pair order independent of it. The
  // carried-over pairs are in the last step's pair order already: only the walked touches
  // are sorted, and the two runs are merged.
  SortTouches();
  curPairs.clear();
  size_t prev = 0;
  const auto takeCarriedBefore = [&](uint64_t key) {
    for (; prev < prevPairs.size() && prevPairs[prev].key < key; ++prev) {
      if (carried[prev] == 0) continue;
      const Pair& p = prevPairs[prev];
      curPairs.push_back(
          Pair{p.key, p.a, p.b, p.trigger, (carried[prev] & kCarriedAsleep) != 0, false, 0, 0});
    }
  };
  // A pair made of one touch names that touch's points where the walk put them; only a pair
  // whose points come from several runs (a compound's children, several manifolds) gets them
  // copied together, after all the others.
  bool gathered = false;  // the last pair's points were copied to the end
  for (const uint64_t packed : touchOrder) {
    const Touch& t = touches[static_cast<size_t>(packed & kOrderMask)];
    if (curPairs.empty() || curPairs.back().key != t.key) {
      takeCarriedBefore(t.key);
      curPairs.push_back(
          Pair{t.key, t.a, t.b, t.trigger, t.asleep, t.awake, t.firstPoint, t.pointCount});
      gathered = false;
      // The same pair carried over from another manifold: one pair, asleep if it says so.
      if (prev < prevPairs.size() && prevPairs[prev].key == t.key) {
        curPairs.back().asleep |= (carried[prev] & kCarriedAsleep) != 0;
        ++prev;
      }
      continue;
    }
    Pair& pair = curPairs.back();
    pair.asleep |= t.asleep;
    pair.awake |= t.awake;
    if (t.pointCount == 0) continue;
    if (!gathered) {
      const auto end = static_cast<uint32_t>(points.size());
      AppendTouchPoints(pair.firstPoint, pair.pointCount);
      pair.firstPoint = end;
      gathered = true;
    }
    AppendTouchPoints(t.firstPoint, t.pointCount);
    pair.pointCount += t.pointCount;
  }
  takeCarriedBefore(~uint64_t{0});  // no key is all ones: a < b
}

// Written in place, field by field: an event built on the stack and copied in whole is read
// back in wider pieces than it was written, which stalls every event on its own stores.
inline void PhysicsWorld::Impl::Emit(const Pair& p, ContactEventType type, bool withPoints) {
  ContactEvent& e = events.emplace_back();
  e.type = type;
  e.a = HandleOf(p.a);
  e.b = HandleOf(p.b);
  e.userA = colliderKeys[p.a].userData;
  e.userB = colliderKeys[p.b].userData;
  if (withPoints) {
    e.firstPoint = p.firstPoint;
    e.pointCount = p.pointCount;
  }
}

void PhysicsWorld::Impl::DiffPairs() {
  events.clear();
  size_t i = 0, j = 0;
  using T = ContactEventType;
  auto end = [&](const Pair& p) { Emit(p, p.trigger ? T::kTriggerEnd : T::kCollisionEnd, false); };
  auto begin = [&](const Pair& p) {
    Emit(p, p.trigger ? T::kTriggerBegin : T::kCollisionBegin, true);
  };
  while (i < prevPairs.size() || j < curPairs.size()) {
    if (j == curPairs.size() || (i < prevPairs.size() && prevPairs[i].key < curPairs[j].key)) {
      end(prevPairs[i++]);
    } else if (i == prevPairs.size() || curPairs[j].key < prevPairs[i].key) {
      begin(curPairs[j++]);
    } else {
      const Pair& old = prevPairs[i++];
      const Pair& now = curPairs[j++];
      // A pair that only a sweep found has ended, whatever touches now is new.
      if (old.trigger != now.trigger || old.swept) {
        end(old);
        begin(now);
      } else if (!now.asleep &&
                 (now.awake || !(Asleep(*colliders[now.a]) && Asleep(*colliders[now.b])))) {
        Emit(now, now.trigger ? T::kTriggerStay : T::kCollisionStay, true);
      }
    }
  }
  std::swap(prevPairs, curPairs);
}

}  // namespace engine

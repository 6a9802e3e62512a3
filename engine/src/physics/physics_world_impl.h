#pragma once

// Internals of PhysicsWorld, shared by its source files: the Bullet objects, the body and
// collider slots, the pair lists of the event collection, and the small conversions and
// lookups that the step, the contact walk and the ray casts use on every object.
// The members are defined next to what they serve: physics_world.cpp (lifetime, settings,
// step), physics_bodies.cpp, physics_colliders.cpp, physics_pair_filter.cpp (Bullet's
// overlap filter), physics_events.cpp (contacts into begin/stay/end), physics_sweep.cpp
// (fast triggers swept between steps) and physics_queries.cpp (rays, bounds, closest points).

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/physics_world.h"
#include "physics/bullet_object_pool.h"
#include "physics/pair_index.h"
#include "physics/radix_sort.h"

namespace engine {

inline constexpr uint32_t kNone = 0xffffffffu;
// Bullet's CCD and sleeping defaults are tuned for metre-sized bodies; hand-held objects are a
// few centimetres.
// Bullet runs in decimetres: its convex distance solver has absolute tolerances (about a
// millimetre between shape cores) that make sphere and capsule contacts with boxes of a few
// millimetres start only deep inside. At ten units per metre a fingertip behaves like a
// 4 cm object, well within Bullet's accurate range; all conversions go through the helpers
// below.
inline constexpr float kScale = 10.f;                           // Bullet units per metre
inline constexpr float kLinearSleepThreshold = 0.05f * kScale;  // 5 cm/s
inline constexpr float kAngularSleepThreshold = 0.1f;           // rad/s
inline constexpr float kFriction = 0.6f;
inline constexpr float kMinHalfExtent = 1e-4f * kScale;  // 0.1 mm; Bullet shapes need a size

inline btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
// Positions, lengths and velocities in metres <-> Bullet units.
inline btVector3 ToBtLength(const glm::vec3& v) {
  return ToBt(v * kScale);
}
inline glm::vec3 FromBtLength(const btVector3& v) {
  return ToGlm(v) / kScale;
}
inline btTransform ToBt(const PhysicsPose& p) {
  return btTransform(ToBt(p.rotation), ToBtLength(p.position));
}
inline PhysicsPose ToPose(const btTransform& t) {
  return PhysicsPose{FromBtLength(t.getOrigin()), ToGlm(t.getRotation())};
}
inline PhysicsPose Compose(const PhysicsPose& parent, const PhysicsPose& local) {
  return PhysicsPose{parent.position + parent.rotation * local.position,
                     glm::normalize(parent.rotation * local.rotation)};
}
inline bool IsIdentity(const PhysicsPose& p) {
  return p.position == glm::vec3(0.f) && p.rotation == glm::quat(1.f, 0.f, 0.f, 0.f);
}

// The smallest half extent of a shape, in Bullet units.
inline float SmallestHalfExtent(const ShapeDesc& desc) {
  const ResolvedShape s = ResolveShape(desc);
  if (s.type == ShapeType::kBox) {
    return std::max(kMinHalfExtent,
                    kScale * std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}));
  }
  return std::max(kMinHalfExtent, kScale * s.radius);
}

inline bool ValidLayer(int32_t layer) {
  return layer >= 0 && layer < 32;
}

// What a Bullet collision object stands for; stored as its user pointer.
struct ObjectRecord {
  enum class Role : uint8_t { kBodySolids, kBodyTrigger, kStandalone };
  Role role = Role::kStandalone;
  PhysicsMotion motion = PhysicsMotion::kStatic;  // as the event rules see it
  bool trigger = false;
  bool hasShapes = true;
  bool aabbDirty = false;
  uint32_t body = kNone;      // body slot (body roles)
  uint32_t collider = kNone;  // collider slot (trigger and standalone roles, a body's single
                              // centred shape), else kNone
  uint32_t layers = 0;        // bit set of the layers of its colliders
  btCollisionObject* object = nullptr;
};

// What the contact walk and the broadphase filter need of an object, for every manifold or
// candidate pair they read: its collider (when it stands for one), its layers, its body, its
// motion, whether it is a trigger and whether it has shapes. A copy lives in the Bullet
// object's user indices, next to its user pointer, so neither fetches a record from
// elsewhere for each side. Bodies beyond the 24 bits of the packed slot are read from the
// record instead.
struct WalkSide {
  uint32_t collider = kNone;
  uint32_t layers = 0;
  uint32_t body = kNone;
  PhysicsMotion motion = PhysicsMotion::kStatic;
  bool trigger = false;
  bool single = true;  // stands for one collider (not a compound of a body's solids)
  bool hasShapes = true;

  static constexpr uint32_t kBodyBits = 24, kBodyMask = (1u << kBodyBits) - 1;
  static constexpr uint32_t kTriggerBit = 1u << 26, kSingleBit = 1u << 27, kInRecordBit = 1u << 28,
                            kNoShapesBit = 1u << 29;

  static WalkSide Of(const ObjectRecord& rec) {
    return WalkSide{
        rec.collider, rec.layers,
        rec.body,     rec.motion,
        rec.trigger,  rec.role != ObjectRecord::Role::kBodySolids || rec.collider != kNone,
        rec.hasShapes};
  }
  static void Store(const ObjectRecord& rec) {
    if (rec.object == nullptr) return;
    const WalkSide w = Of(rec);
    uint32_t packed = w.body == kNone ? kBodyMask : w.body;
    if (w.body != kNone && w.body >= kBodyMask) packed = kInRecordBit;
    packed |= static_cast<uint32_t>(w.motion) << kBodyBits;
    if (w.trigger) packed |= kTriggerBit;
    if (w.single) packed |= kSingleBit;
    if (!w.hasShapes) packed |= kNoShapesBit;
    rec.object->setUserIndex(static_cast<int>(w.collider));
    rec.object->setUserIndex2(static_cast<int>(w.layers));
    rec.object->setUserIndex3(static_cast<int>(packed));
  }
  // Whether the collider it stands for is asleep as the event rules see it (no stays between
  // two sleeping sides): a static collider that is not animated, or a dynamic body that
  // sleeps. Told by the object in hand, except for a body's trigger, whose own object never
  // sleeps and which sleeps with its body: -1 then.
  static int SleepOf(const btCollisionObject& o, const WalkSide& s) {
    if (s.body == kNone) return o.isStaticObject() ? 1 : 0;
    if (s.trigger) return -1;
    return s.motion != PhysicsMotion::kKinematic && !o.isActive() ? 1 : 0;
  }
  static WalkSide Of(const btCollisionObject& o) {
    const auto packed = static_cast<uint32_t>(o.getUserIndex3());
    if (packed & kInRecordBit) return Of(*static_cast<const ObjectRecord*>(o.getUserPointer()));
    const uint32_t body = packed & kBodyMask;
    return WalkSide{static_cast<uint32_t>(o.getUserIndex()),
                    static_cast<uint32_t>(o.getUserIndex2()),
                    body == kBodyMask ? kNone : body,
                    static_cast<PhysicsMotion>((packed >> kBodyBits) & 3u),
                    (packed & kTriggerBit) != 0,
                    (packed & kSingleBit) != 0,
                    (packed & kNoShapesBit) == 0};
  }
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Contacts Bullet made up for continuous detection; they are not touches. Marks them in
  // `marks`, one entry per dispatcher manifold (the manifold keeps its index there), so the
  // contact walk tells them apart without a search per manifold.
  void MarkPredictive(std::vector<uint8_t>& marks, int manifolds) const {
    marks.assign(static_cast<size_t>(manifolds), 0);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      const int index = m_predictiveManifolds[i]->m_index1a;
      if (index >= 0 && index < manifolds) marks[static_cast<size_t>(index)] = 1;
    }
  }
  bool HasPredictive() const { return m_predictiveManifolds.size() > 0; }
  // Dynamic and kinematic bodies (and animated colliders), in one array: the step walks it
  // instead of every body slot.
  const btAlignedObjectArray<btRigidBody*>& NonStaticBodies() const {
    return m_nonStaticRigidBodies;
  }

  // Bullet frees those made-up contacts only at the next step, whatever leaves the world in
  // between, so a body removed and freed before then would still be named by one; anything that
  // walks the manifolds (the wake of the bodies a removed object touched) would read it. Drop
  // them with the object instead.
  void removeRigidBody(btRigidBody* body) override {
    ReleasePredictiveOf(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    ReleasePredictiveOf(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }

 private:
  void ReleasePredictiveOf(const btCollisionObject* object) {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      if (m->getBody0() != object && m->getBody1() != object) continue;
      m_dispatcher1->releaseManifold(m);
      m_predictiveManifolds.removeAtIndex(i);
    }
  }
};

struct PhysicsWorld::Impl {
  struct Body {
    uint32_t generation = 0;
    bool alive = false;
    PhysicsBodyDesc desc;
    CollisionObjectPool::Ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // also stands in for "no solid collider"
    bool usesCompound = true;
    std::vector<uint32_t> colliders;  // all, in creation order
    std::vector<uint32_t> solids;     // compound child index -> collider slot
    std::vector<uint32_t> triggers;   // the trigger colliders, carried along by the body
    ObjectRecord rec;
    bool inWorld = false;
    bool dying = false;  // being destroyed: no rebuilds for each of its colliders
  };
  struct Collider {
    uint32_t generation = 0;
    bool alive = false;
    PhysicsColliderDesc desc;
    uint32_t body = kNone;
    PhysicsPose pose;  // relative to the body, or world for a standalone collider
    ShapePool::Ptr<btCollisionShape> shape;
    CollisionObjectPool::Ptr<btCollisionObject>
        object;  // own object: triggers on bodies, standalone
    ObjectRecord rec;
    bool animated = false;
    uint64_t createdAtStep = 0;
    // A trigger moved by its own motion (animated, or on a kinematic body) since the last step:
    // where its object was then and the poses it was given since (each frame's, when frames
    // come faster than steps), for the sweep of the step (physics_sweep.cpp).
    bool sweepQueued = false;
    btTransform sweepFrom;
    std::vector<btTransform> sweepPath;
  };
  // The key of the pair of collider slots c0 and c1, in either order: the lower slot first.
  static uint64_t PairKey(uint32_t c0, uint32_t c1) {
    return c0 < c1 ? (uint64_t{c0} << 32) | c1 : (uint64_t{c1} << 32) | c0;
  }
  struct Pair {
    uint64_t key;   // PairKey(a, b)
    uint32_t a, b;  // collider slots, a < b
    bool trigger;
    // Both sides known asleep, or one known awake, from the walk; else asked in the diff.
    bool asleep;
    bool awake;
    uint32_t firstPoint, pointCount;
    // Not touching at either end of the step, but crossed in it by a fast trigger: it ends in
    // the next step whatever that finds.
    bool swept = false;
  };
  // A run of touching points of one collider pair within one manifold.
  struct Touch {
    uint64_t key;
    uint32_t a, b;
    bool trigger;
    bool asleep, awake;               // as the pair's
    uint32_t order;                   // position in the walk, for a stable sort
    uint32_t firstPoint, pointCount;  // in points; none for triggers
  };

  // Bullet's broadphase asks it whether two objects may ever make a pair.
  struct Filter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  struct RayCallback;  // defined in physics_queries.cpp
  struct SweepHits;    // defined in physics_sweep.cpp

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;

  // Before the slots, which give their objects and shapes back to them.
  CollisionObjectPool objects;
  ShapePool shapes;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<std::unique_ptr<Collider>> colliders;
  // Generation and user data of each collider slot, side by side: the events name both sides
  // by them, and a dense list spares a visit to each collider.
  struct ColliderKey {
    uint32_t generation = 0;
    uint64_t userData = 0;
  };
  std::vector<ColliderKey> colliderKeys;
  std::vector<uint32_t> freeColliders;
  size_t liveBodies = 0, liveColliders = 0;

  uint32_t layerRows[32];
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  uint64_t stepCount = 0;
  std::vector<ObjectRecord*> dirtyAabbs;
  // Dynamic bodies awake after the last step, and those the last step may have moved (awake
  // after it, or before it: a body that fell asleep in it).
  std::vector<PhysicsBodyHandle> awake;
  // Dynamic bodies put to sleep after a step, whose triggers sleep with them: a resting item's
  // trigger is then not tested against the table under it every step (Bullet skips pairs of
  // two sleeping objects and keeps their manifolds as they were). Woken before the next step
  // in which their body is awake.
  std::vector<PhysicsBodyHandle> sleepingTriggers;
  std::vector<PhysicsMovedBody> moved;

  std::vector<Pair> prevPairs, curPairs;
  std::vector<Touch> touches;
  std::vector<uint8_t> predictive;  // per dispatcher manifold, while any is predictive
  // Per pair of the last step: still touching between two sleeping objects, found without a
  // walk of its points (kCarried), and whether neither side is kinematic (kCarriedAsleep).
  static constexpr uint8_t kCarried = 1, kCarriedAsleep = 3;
  std::vector<uint8_t> carried;
  PairIndex prevIndex;  // positions in prevPairs
  // The touches in pair order: packed (a, b, position in `touches`), or the position alone
  // when the slots are too many to pack (the touches are then sorted in place).
  static constexpr unsigned kSlotBits = 20, kOrderBits = 24;
  static constexpr uint64_t kOrderMask = (uint64_t{1} << kOrderBits) - 1;
  std::vector<uint64_t> touchOrder;
  static constexpr size_t kRadixSortFrom = 160;  // touches; about where the two cost the same
  RadixScratch sortScratch;
  std::vector<ContactPoint> points;  // of curPairs, referenced by events (last step's walk)
  std::vector<ContactEvent> events;
  std::vector<uint32_t> sweepQueue;  // collider slots with sweepQueued set (some maybe gone)
  std::vector<std::vector<btTransform>> sparePaths;  // empty, with room for a trigger's path
  std::vector<Pair> sweptPairs, mergedPairs;         // scratch of the sweep

  Impl();
  ~Impl();

  // --- lookups ------------------------------------------------------------------------------
  Body* GetBody(PhysicsBodyHandle h) {
    if (!h || h.index >= bodies.size()) return nullptr;
    Body* b = bodies[h.index].get();
    return b->alive && b->generation == h.generation ? b : nullptr;
  }
  const Body* GetBody(PhysicsBodyHandle h) const { return const_cast<Impl*>(this)->GetBody(h); }
  Collider* GetCollider(PhysicsColliderHandle h) {
    if (!h || h.index >= colliders.size()) return nullptr;
    Collider* c = colliders[h.index].get();
    return c->alive && c->generation == h.generation ? c : nullptr;
  }
  const Collider* GetCollider(PhysicsColliderHandle h) const {
    return const_cast<Impl*>(this)->GetCollider(h);
  }
  PhysicsColliderHandle HandleOf(uint32_t slot) const {
    return PhysicsColliderHandle{slot, colliderKeys[slot].generation};
  }

  PhysicsMotion MotionOf(const Collider& c) const {
    if (c.body == kNone) return PhysicsMotion::kStatic;
    return bodies[c.body]->desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
  }

  // --- rules --------------------------------------------------------------------------------
  static bool RulesAllow(PhysicsMotion ma, bool ta, PhysicsMotion mb, bool tb) {
    if (ta || tb) return ma != PhysicsMotion::kStatic || mb != PhysicsMotion::kStatic;
    return ma == PhysicsMotion::kDynamic || mb == PhysicsMotion::kDynamic;
  }

  // 0 none, 1 trigger, 2 collision.
  int PairKind(const Collider& a, const Collider& b) const {
    if (a.body != kNone && a.body == b.body) return 0;
    if (!(layerRows[a.desc.layer] & (1u << b.desc.layer))) return 0;
    if (!RulesAllow(MotionOf(a), a.desc.isTrigger, MotionOf(b), b.desc.isTrigger)) return 0;
    return a.desc.isTrigger || b.desc.isTrigger ? 1 : 2;
  }

  // --- poses --------------------------------------------------------------------------------
  PhysicsPose BodyPose(const Body& b) const { return ToPose(b.rb->getWorldTransform()); }

  PhysicsPose ColliderWorldPose(const Collider& c) const {
    if (c.body == kNone) return c.pose;
    return Compose(BodyPose(*bodies[c.body]), c.pose);
  }

  // Frame of the Bullet shape (the collider's pose moved by its scaled centre).
  btTransform ShapeTransform(const Collider& c, const PhysicsPose& colliderPose) const {
    return ToBt(ShapeFrame(c.desc.shape, colliderPose));
  }

  void MarkDirty(ObjectRecord& rec) {
    if (rec.aabbDirty || !rec.object || !rec.object->getBroadphaseHandle()) return;
    rec.aabbDirty = true;
    dirtyAabbs.push_back(&rec);
  }

  void Forget(ObjectRecord& rec) {
    if (!rec.aabbDirty) return;
    rec.aabbDirty = false;
    std::erase(dirtyAabbs, &rec);
  }

  // onlyInactive: the step refreshes active objects itself.
  void FlushAabbs(bool onlyInactive) {
    for (ObjectRecord* rec : dirtyAabbs) {
      rec->aabbDirty = false;
      if (!onlyInactive || !rec->object->isActive()) world.updateSingleAabb(rec->object);
    }
    dirtyAabbs.clear();
  }

  void SyncBodyTriggers(Body& b) {
    PhysicsPose bp;
    bool haveBodyPose = false;
    for (uint32_t slot : b.triggers) {
      Collider& c = *colliders[slot];
      // A trigger centred on its body takes the body's frame as it is: no round trip through
      // a pose, whose last bits would differ from the body's.
      if (IsIdentity(c.pose) && c.desc.shape.center == glm::vec3(0.f)) {
        c.object->setWorldTransform(b.rb->getWorldTransform());
      } else {
        if (!haveBodyPose) bp = BodyPose(b), haveBodyPose = true;
        c.object->setWorldTransform(ShapeTransform(c, Compose(bp, c.pose)));
      }
      MarkDirty(c.rec);
    }
  }

  // Bullet leaves a sleeping body asleep when what it rests on leaves the world, so it would
  // hang in the air: before a solid object goes, wake the dynamic bodies it touches.
  void WakeTouching(const btCollisionObject& gone) {
    if (!gone.hasContactResponse()) return;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btCollisionObject* other = m->getBody0() == &gone   ? m->getBody1()
                                       : m->getBody1() == &gone ? m->getBody0()
                                                                : nullptr;
      if (other == nullptr || other->isStaticOrKinematicObject() || other->isActive()) continue;
      const_cast<btCollisionObject*>(other)->activate(true);
    }
  }

  void RemoveBodyFromWorld(Body& b) {
    if (!b.inWorld) return;
    WakeTouching(*b.rb);
    Forget(b.rec);
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }

  void SetTriggersAwake(const Body& b, bool awakeNow) {
    for (uint32_t slot : b.triggers) {
      btCollisionObject* o = colliders[slot]->object.get();
      if (o == nullptr || o->isActive() == awakeNow) continue;
      o->forceActivationState(awakeNow ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
  }

  // Before a step: the triggers of bodies woken since they went to sleep wake too.
  void WakeTriggersOfWokenBodies() {
    for (size_t i = 0; i < sleepingTriggers.size();) {
      const Body* b = GetBody(sleepingTriggers[i]);
      if (b != nullptr && b->inWorld && !b->rb->isActive() && !b->desc.kinematic) {
        ++i;
        continue;
      }
      if (b != nullptr) SetTriggersAwake(*b, true);
      sleepingTriggers[i] = sleepingTriggers.back();
      sleepingTriggers.pop_back();
    }
  }

  // After a step: the awake dynamic bodies carry their triggers along, and `moved` and
  // `awake` are brought up to date. Sleeping bodies are not visited.
  void FollowAwakeBodies() {
    moved.clear();
    for (const PhysicsBodyHandle h : awake) {
      const Body* b = GetBody(h);
      if (b != nullptr && !b->desc.kinematic && !b->rb->isActive()) {
        moved.push_back({h, b->desc.userData});
        if (!b->triggers.empty()) {
          SetTriggersAwake(*b, false);
          sleepingTriggers.push_back(h);
        }
      }
    }
    awake.clear();
    const auto& all = world.NonStaticBodies();
    for (int i = 0; i < all.size(); ++i) {
      const btRigidBody* rb = all[i];
      if (rb->isStaticOrKinematicObject() || !rb->isActive()) continue;
      const auto* rec = static_cast<const ObjectRecord*>(rb->getUserPointer());
      if (rec->role != ObjectRecord::Role::kBodySolids) continue;
      Body& b = *bodies[rec->body];
      SyncBodyTriggers(b);
      SetTriggersAwake(b, true);  // woken by Bullet within the step
      const PhysicsBodyHandle h{rec->body, b.generation};
      awake.push_back(h);
      moved.push_back({h, b.desc.userData});
    }
  }

  void DetachCollider(Body& b, uint32_t slot) {
    std::erase(b.colliders, slot);
    std::erase(b.triggers, slot);
  }

  static constexpr size_t kMostSweepPoses = 8;
  // Before a trigger's own motion moves its object: keeps where the object was at the last step
  // and where it has been given since.
  void NoteTriggerMotion(Collider& c, uint32_t slot) {
    if (!c.desc.isTrigger || !c.object) return;
    if (c.sweepQueued) {
      // A few frames a step at most; while no step comes (a paused world) the path stops
      // growing and its last pose is moved on instead.
      if (c.sweepPath.size() < kMostSweepPoses) {
        c.sweepPath.push_back(c.object->getWorldTransform());
      } else {
        c.sweepPath.back() = c.object->getWorldTransform();
      }
      return;
    }
    c.sweepQueued = true;
    c.sweepFrom = c.object->getWorldTransform();
    c.sweepPath.clear();
    if (c.sweepPath.capacity() < kMostSweepPoses) {
      // Its first motion, maybe in the middle of a run (an item taken up): a path made with the
      // world, while there are some.
      if (!sparePaths.empty()) {
        c.sweepPath.swap(sparePaths.back());
        sparePaths.pop_back();
      } else {
        c.sweepPath.reserve(kMostSweepPoses);
      }
    }
    sweepQueue.push_back(slot);
  }

  void DropPairsOf(uint32_t slot) {
    std::erase_if(prevPairs, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
  }

  // Members defined in the source files. Those marked inline are called only from the file
  // that defines them: being inline, the compiler may still fold them into their callers
  // there, as it does with the members above (the library is built position independent, so
  // a plain member may not be inlined even within its own file).

  // physics_pair_filter.cpp
  inline bool LayersMeet(uint32_t layersA, uint32_t layersB) const;
  inline bool ObjectsMayInteract(const WalkSide& a, const WalkSide& b) const;

  // physics_bodies.cpp
  void RebuildBody(Body& b, bool wake);
  inline void ApplyBodySettings(Body& b, float minHalf);
  inline float BodyMinHalf(const Body& b) const;
  void ApplyGravity(Body& b);

  // physics_colliders.cpp
  void AddOwnObject(Collider& c, uint32_t slot);
  void RemoveOwnObject(Collider& c);
  inline void RebuildCollider(Collider& c, uint32_t slot);

  // physics_events.cpp
  void CollectTouches();
  void DiffPairs();
  inline void SortTouches();
  inline void AppendTouchPoints(uint32_t first, uint32_t count);
  inline size_t OpenTouch(uint32_t c0, uint32_t c1, bool trigger, bool asleep, bool awake);
  inline void AddTouchPoint(size_t run, const btManifoldPoint& pt, float distance, bool swap);
  inline bool Asleep(const Collider& c) const;
  inline uint32_t ColliderOf(const WalkSide& side, int index) const;
  inline int SidesPairKind(const WalkSide& a, const WalkSide& b) const;
  inline bool CarryOver(const btPersistentManifold& m, const WalkSide& s0, const WalkSide& s1);
  inline void Emit(const Pair& p, ContactEventType type, bool withPoints);

  // physics_sweep.cpp
  void SweepFastTriggers(float dt);
  inline void SweepTrigger(uint32_t slot, const btTransform& from, const btTransform& to);
  inline void SweepPath(Collider& c, uint32_t slot, float dt);
  inline void AddSweptPairs();
};

}  // namespace engine

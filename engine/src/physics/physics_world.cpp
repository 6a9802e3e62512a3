#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
// Bullet's CCD and sleeping defaults are tuned for metre-sized bodies; hand-held objects are a
// few centimetres.
// Bullet runs in decimetres: its convex distance solver has absolute tolerances (about a
// millimetre between shape cores) that make sphere and capsule contacts with boxes of a few
// millimetres start only deep inside. At ten units per metre a fingertip behaves like a
// 4 cm object, well within Bullet's accurate range; all conversions go through the helpers
// below.
constexpr float kScale = 10.f;                           // Bullet units per metre
constexpr float kLinearSleepThreshold = 0.05f * kScale;  // 5 cm/s
constexpr float kAngularSleepThreshold = 0.1f;           // rad/s
constexpr float kFriction = 0.6f;
constexpr float kMinHalfExtent = 1e-4f * kScale;  // 0.1 mm; Bullet shapes need a size

btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
// Positions, lengths and velocities in metres <-> Bullet units.
btVector3 ToBtLength(const glm::vec3& v) {
  return ToBt(v * kScale);
}
glm::vec3 FromBtLength(const btVector3& v) {
  return ToGlm(v) / kScale;
}
btTransform ToBt(const PhysicsPose& p) {
  return btTransform(ToBt(p.rotation), ToBtLength(p.position));
}
PhysicsPose ToPose(const btTransform& t) {
  return PhysicsPose{FromBtLength(t.getOrigin()), ToGlm(t.getRotation())};
}
PhysicsPose Compose(const PhysicsPose& parent, const PhysicsPose& local) {
  return PhysicsPose{parent.position + parent.rotation * local.position,
                     glm::normalize(parent.rotation * local.rotation)};
}
bool IsIdentity(const PhysicsPose& p) {
  return p.position == glm::vec3(0.f) && p.rotation == glm::quat(1.f, 0.f, 0.f, 0.f);
}

bool ValidLayer(int32_t layer) {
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
  uint32_t collider = kNone;  // collider slot (trigger and standalone roles)
  uint32_t layers = 0;        // bit set of the layers of its colliders
  btCollisionObject* object = nullptr;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Contacts Bullet made up for continuous detection; they are not touches.
  bool IsPredictive(const btPersistentManifold* m) const {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      if (m_predictiveManifolds[i] == m) return true;
    }
    return false;
  }
  bool HasPredictive() const { return m_predictiveManifolds.size() > 0; }
};

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc) {
  ResolvedShape s = ResolveShape(desc);
  s.halfExtents *= kScale;
  s.radius *= kScale;
  s.halfSegment *= kScale;
  switch (s.type) {
    case ShapeType::kBox:
      return std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, glm::vec3(kMinHalfExtent))));
    case ShapeType::kSphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinHalfExtent));
    case ShapeType::kCapsule: {
      // Bullet's capsule height is the cylinder part only.
      const float r = std::max(s.radius, kMinHalfExtent);
      const float h = 2.f * s.halfSegment;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return std::make_unique<btSphereShape>(kMinHalfExtent);
}

// In Bullet units.
float SmallestHalfExtent(const ShapeDesc& desc) {
  const ResolvedShape s = ResolveShape(desc);
  if (s.type == ShapeType::kBox) {
    return std::max(kMinHalfExtent,
                    kScale * std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}));
  }
  return std::max(kMinHalfExtent, kScale * s.radius);
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    uint32_t generation = 0;
    bool alive = false;
    PhysicsBodyDesc desc;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // also stands in for "no solid collider"
    bool usesCompound = true;
    std::vector<uint32_t> colliders;  // all, in creation order
    std::vector<uint32_t> solids;     // compound child index -> collider slot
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
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: triggers on bodies, standalone
    ObjectRecord rec;
    bool animated = false;
    uint64_t createdAtStep = 0;
  };
  struct Pair {
    uint64_t key;
    uint32_t a, b;  // collider slots, a < b
    bool trigger;
    uint32_t firstPoint, pointCount;
  };
  // A run of touching points of one collider pair within one manifold.
  struct Touch {
    uint64_t key;
    uint32_t a, b;
    bool trigger;
    uint32_t order;                   // position in the walk, for a stable sort
    uint32_t firstPoint, pointCount;  // in touchPoints; none for triggers
  };

  struct Filter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* a = static_cast<const ObjectRecord*>(
          static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      const auto* b = static_cast<const ObjectRecord*>(
          static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      return impl->ObjectsMayInteract(*a, *b);
    }
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;

  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<std::unique_ptr<Collider>> colliders;
  std::vector<uint32_t> freeColliders;
  size_t liveBodies = 0, liveColliders = 0;

  uint32_t layerRows[32];
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  uint64_t stepCount = 0;
  std::vector<ObjectRecord*> dirtyAabbs;

  std::vector<Pair> prevPairs, curPairs;
  std::vector<Touch> touches;
  std::vector<ContactPoint> touchPoints;
  std::vector<ContactPoint> points;  // of curPairs, referenced by events
  std::vector<ContactEvent> events;

  Impl() {
    std::fill(std::begin(layerRows), std::end(layerRows), 0xffffffffu);
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBtLength(gravity));
    // Static and sleeping objects keep their bounds; moves of those are pushed by hand.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& c : colliders) {
      if (c && c->alive && c->object && c->object->getBroadphaseHandle()) {
        world.removeCollisionObject(c->object.get());
      }
    }
    for (auto& b : bodies) {
      if (b && b->alive && b->inWorld) world.removeRigidBody(b->rb.get());
    }
  }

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
    return PhysicsColliderHandle{slot, colliders[slot]->generation};
  }

  PhysicsMotion MotionOf(const Collider& c) const {
    if (c.body == kNone) return PhysicsMotion::kStatic;
    return bodies[c.body]->desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
  }

  bool Asleep(const Collider& c) const {
    if (c.body == kNone) return !c.animated;
    const Body& b = *bodies[c.body];
    return !b.desc.kinematic && !b.rb->isActive();
  }

  // --- rules --------------------------------------------------------------------------------
  static bool RulesAllow(PhysicsMotion ma, bool ta, PhysicsMotion mb, bool tb) {
    if (ta || tb) return ma != PhysicsMotion::kStatic || mb != PhysicsMotion::kStatic;
    return ma == PhysicsMotion::kDynamic || mb == PhysicsMotion::kDynamic;
  }

  bool LayersMeet(uint32_t layersA, uint32_t layersB) const {
    for (uint32_t m = layersA; m != 0; m &= m - 1) {
      if (layerRows[__builtin_ctz(m)] & layersB) return true;
    }
    return false;
  }

  bool ObjectsMayInteract(const ObjectRecord& a, const ObjectRecord& b) const {
    if (!a.hasShapes || !b.hasShapes) return false;
    if (a.body != kNone && a.body == b.body) return false;
    if (!RulesAllow(a.motion, a.trigger, b.motion, b.trigger)) return false;
    return LayersMeet(a.layers, b.layers);
  }

  // 0 none, 1 trigger, 2 collision.
  int PairKind(const Collider& a, const Collider& b) const {
    if (a.body != kNone && a.body == b.body) return 0;
    if (!(layerRows[a.desc.layer] & (1u << b.desc.layer))) return 0;
    if (!RulesAllow(MotionOf(a), a.desc.isTrigger, MotionOf(b), b.desc.isTrigger)) return 0;
    return a.desc.isTrigger || b.desc.isTrigger ? 1 : 2;
  }

  uint32_t ColliderOf(const ObjectRecord& rec, int index) const {
    if (rec.role != ObjectRecord::Role::kBodySolids) return rec.collider;
    const Body& b = *bodies[rec.body];
    if (!b.usesCompound) return b.solids.empty() ? kNone : b.solids[0];
    if (index < 0 || static_cast<size_t>(index) >= b.solids.size()) return kNone;
    return b.solids[static_cast<size_t>(index)];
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
    const PhysicsPose bp = BodyPose(b);
    for (uint32_t slot : b.colliders) {
      Collider& c = *colliders[slot];
      if (!c.desc.isTrigger) continue;
      c.object->setWorldTransform(ShapeTransform(c, Compose(bp, c.pose)));
      MarkDirty(c.rec);
    }
  }

  void DropPairsOf(uint32_t slot) {
    std::erase_if(prevPairs, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
  }

  // --- bodies -------------------------------------------------------------------------------
  void RemoveBodyFromWorld(Body& b) {
    if (!b.inWorld) return;
    Forget(b.rec);
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }

  // Rebuilds shape, mass, flags and filtering of a body and puts it (back) into the world.
  void RebuildBody(Body& b, bool wake) {
    const bool wasSleeping = b.inWorld && !b.rb->isActive();
    RemoveBodyFromWorld(b);

    b.solids.clear();
    b.rec.layers = 0;
    float minHalf = std::numeric_limits<float>::infinity();
    for (uint32_t slot : b.colliders) {
      Collider& c = *colliders[slot];
      c.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
      if (c.desc.isTrigger) continue;
      b.solids.push_back(slot);
      b.rec.layers |= 1u << c.desc.layer;
      minHalf = std::min(minHalf, SmallestHalfExtent(c.desc.shape));
    }
    b.rec.hasShapes = !b.solids.empty();
    b.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;

    b.compound = std::make_unique<btCompoundShape>();
    b.usesCompound = true;
    if (b.solids.size() == 1) {
      const Collider& c = *colliders[b.solids[0]];
      if (IsIdentity(c.pose) && c.desc.shape.center == glm::vec3(0.f)) b.usesCompound = false;
    }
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
      const float mass = std::max(b.desc.mass, 1e-6f);
      btVector3 inertia(0, 0, 0);
      if (b.rec.hasShapes) {
        b.rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
      } else {
        inertia.setValue(mass * 1e-3f, mass * 1e-3f, mass * 1e-3f);
      }
      b.rb->setMassProps(mass, inertia);
    }
    b.rb->setCollisionFlags(flags);
    b.rb->updateInertiaTensor();
    ApplyBodySettings(b, minHalf);

    world.addRigidBody(b.rb.get(), 1, -1);
    b.inWorld = true;
    // Adding puts static and kinematic bodies to sleep; kinematic ones must stay awake to be
    // moved, and gravity is set by addRigidBody only for dynamic bodies using world gravity.
    if (b.desc.kinematic) {
      b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else if (wake || !wasSleeping) {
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

  void ApplyBodySettings(Body& b, float minHalf) {
    const glm::bvec3 fp = b.desc.freezePosition, fr = b.desc.freezeRotation;
    b.rb->setLinearFactor(btVector3(fp.x ? 0.f : 1.f, fp.y ? 0.f : 1.f, fp.z ? 0.f : 1.f));
    b.rb->setAngularFactor(btVector3(fr.x ? 0.f : 1.f, fr.y ? 0.f : 1.f, fr.z ? 0.f : 1.f));
    // Drag as a rate per second: v *= exp(-drag * dt) equals Bullet's (1 - d)^dt.
    b.rb->setDamping(1.f - std::exp(-std::max(0.f, b.desc.drag)),
                     1.f - std::exp(-std::max(0.f, b.desc.angularDrag)));
    if (!b.desc.kinematic && b.desc.continuous && std::isfinite(minHalf)) {
      b.rb->setCcdMotionThreshold(minHalf * 0.5f);
      b.rb->setCcdSweptSphereRadius(minHalf * 0.9f);
    } else {
      b.rb->setCcdMotionThreshold(0.f);
      b.rb->setCcdSweptSphereRadius(0.f);
    }
  }

  float BodyMinHalf(const Body& b) const {
    float minHalf = std::numeric_limits<float>::infinity();
    for (uint32_t slot : b.solids) {
      minHalf = std::min(minHalf, SmallestHalfExtent(colliders[slot]->desc.shape));
    }
    return minHalf;
  }

  void ApplyGravity(Body& b) {
    if (!b.desc.kinematic && b.desc.useGravity) {
      b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity(ToBtLength(gravity));
    } else {
      b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity(btVector3(0, 0, 0));
    }
  }

  // --- colliders ----------------------------------------------------------------------------
  // Creates the collider's own Bullet object (triggers on bodies and colliders without one).
  void AddOwnObject(Collider& c, uint32_t slot) {
    c.rec = ObjectRecord{};
    c.rec.collider = slot;
    c.rec.trigger = c.desc.isTrigger;
    c.rec.layers = 1u << c.desc.layer;
    if (c.body != kNone) {
      Body& b = *bodies[c.body];
      c.rec.role = ObjectRecord::Role::kBodyTrigger;
      c.rec.body = c.body;
      c.rec.motion = b.desc.kinematic ? PhysicsMotion::kKinematic : PhysicsMotion::kDynamic;
      auto obj = std::make_unique<btCollisionObject>();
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
      auto rb = std::make_unique<btRigidBody>(info);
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
    if (auto* rb = btRigidBody::upcast(c.object.get())) {
      world.addRigidBody(rb, 1, -1);
    } else {
      world.addCollisionObject(c.object.get(), 1, -1);
    }
    if (c.body != kNone || c.animated) {
      c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      c.object->forceActivationState(ISLAND_SLEEPING);
    }
  }

  void RemoveOwnObject(Collider& c) {
    if (!c.object) return;
    Forget(c.rec);
    if (c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    c.object.reset();
  }

  // Re-creates a collider in Bullet after a change of shape, trigger flag or layer.
  // Its pairs stay: the next step's diff says what became of them.
  void RebuildCollider(Collider& c, uint32_t slot) {
    RemoveOwnObject(c);
    // The body still points at the old shape: take it out of the world before replacing it.
    if (c.body != kNone) RemoveBodyFromWorld(*bodies[c.body]);
    c.shape = MakeShape(c.desc.shape);
    if (c.body != kNone) {
      Body& b = *bodies[c.body];
      if (c.desc.isTrigger) AddOwnObject(c, slot);
      RebuildBody(b, false);
    } else {
      AddOwnObject(c, slot);
    }
  }

  // --- events -------------------------------------------------------------------------------
  bool SingleCollider(const ObjectRecord& r) const {
    return r.role != ObjectRecord::Role::kBodySolids || !bodies[r.body]->usesCompound;
  }

  // A manifold between two sleeping objects is not refreshed by Bullet, and a pair of two
  // sleeping sides sends no stay: when it was touching at the last step, it still is, and only
  // its presence is needed. Returns false when the manifold needs the full walk.
  bool CarryOver(const btPersistentManifold& m, const ObjectRecord& r0, const ObjectRecord& r1) {
    if (!SingleCollider(r0) || !SingleCollider(r1)) return false;
    const uint32_t c0 = ColliderOf(r0, 0), c1 = ColliderOf(r1, 0);
    if (c0 == kNone || c1 == kNone || c0 == c1) return true;
    const int kind = PairKind(*colliders[c0], *colliders[c1]);
    if (kind == 0) return true;
    const bool swap = c1 < c0;
    const uint32_t a = swap ? c1 : c0, b = swap ? c0 : c1;
    const uint64_t key = (uint64_t{a} << 32) | b;
    const auto it = std::lower_bound(prevPairs.begin(), prevPairs.end(), key,
                                     [](const Pair& p, uint64_t k) { return p.key < k; });
    if (it == prevPairs.end() || it->key != key || it->trigger != (kind == 1)) return false;
    const float threshold = (kind == 1 ? 0.f : kContactOffset) * kScale;
    for (int j = 0; j < m.getNumContacts(); ++j) {
      if (m.getContactPoint(j).getDistance() <= threshold) {
        Touch t{key,
                a,
                b,
                kind == 1,
                static_cast<uint32_t>(touches.size()),
                static_cast<uint32_t>(touchPoints.size()),
                0};
        touches.push_back(t);
        return true;
      }
    }
    return true;
  }

  void CollectTouches() {
    touches.clear();
    touchPoints.clear();
    const bool anyPredictive = world.HasPredictive();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int count = m->getNumContacts();
      if (count == 0) continue;
      if (anyPredictive && world.IsPredictive(m)) continue;
      const auto* r0 = static_cast<const ObjectRecord*>(m->getBody0()->getUserPointer());
      const auto* r1 = static_cast<const ObjectRecord*>(m->getBody1()->getUserPointer());
      if (!m->getBody0()->isActive() && !m->getBody1()->isActive() && CarryOver(*m, *r0, *r1)) {
        continue;
      }
      uint32_t lastA = kNone, lastB = kNone;
      int lastKind = 0;
      size_t run = kNone;  // index of the open Touch for (lastA, lastB)
      for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        const uint32_t c0 = ColliderOf(*r0, pt.m_index0);
        const uint32_t c1 = ColliderOf(*r1, pt.m_index1);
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
        const bool swap = c1 < c0;
        if (run == kNone) {
          Touch t;
          t.a = swap ? c1 : c0;
          t.b = swap ? c0 : c1;
          t.key = (uint64_t{t.a} << 32) | t.b;
          t.trigger = trigger;
          t.order = static_cast<uint32_t>(touches.size());
          t.firstPoint = static_cast<uint32_t>(touchPoints.size());
          t.pointCount = 0;
          run = touches.size();
          touches.push_back(t);
        }
        if (trigger) continue;
        // m_normalWorldOnB points from body 1 towards body 0.
        const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
        ContactPoint cp;
        cp.point = FromBtLength((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
        cp.normal = swap ? -normal : normal;
        cp.separation = distance;
        touchPoints.push_back(cp);
        ++touches[run].pointCount;
      }
    }
    // Manifold order is deterministic; sorting makes the pair order independent of it.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
      return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    curPairs.clear();
    points.clear();
    for (const Touch& t : touches) {
      if (curPairs.empty() || curPairs.back().key != t.key) {
        curPairs.push_back(
            Pair{t.key, t.a, t.b, t.trigger, static_cast<uint32_t>(points.size()), 0});
      }
      points.insert(points.end(), touchPoints.begin() + t.firstPoint,
                    touchPoints.begin() + t.firstPoint + t.pointCount);
      curPairs.back().pointCount += t.pointCount;
    }
  }

  void Emit(const Pair& p, ContactEventType type, bool withPoints) {
    ContactEvent e;
    e.type = type;
    e.a = HandleOf(p.a);
    e.b = HandleOf(p.b);
    e.userA = colliders[p.a]->desc.userData;
    e.userB = colliders[p.b]->desc.userData;
    if (withPoints) {
      e.firstPoint = p.firstPoint;
      e.pointCount = p.pointCount;
    }
    events.push_back(e);
  }

  void DiffPairs() {
    events.clear();
    size_t i = 0, j = 0;
    using T = ContactEventType;
    auto end = [&](const Pair& p) {
      Emit(p, p.trigger ? T::kTriggerEnd : T::kCollisionEnd, false);
    };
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
        if (old.trigger != now.trigger) {
          end(old);
          begin(now);
        } else if (!(Asleep(*colliders[now.a]) && Asleep(*colliders[now.b]))) {
          Emit(now, now.trigger ? T::kTriggerStay : T::kCollisionStay, true);
        }
      }
    }
    std::swap(prevPairs, curPairs);
  }

  // --- rays ---------------------------------------------------------------------------------
  struct RayCallback final : btBroadphaseRayCallback {
    const Impl* impl = nullptr;
    glm::vec3 origin{0.f}, direction{0.f};
    uint32_t layerMask = 0;
    bool hitTriggers = true;
    float best = 0.f;
    std::optional<PhysicsRaycastHit> hit;

    void Consider(uint32_t slot) {
      const Collider& c = *impl->colliders[slot];
      if (!(layerMask & (1u << c.desc.layer))) return;
      if (c.desc.isTrigger && !hitTriggers) return;
      const auto h =
          ShapeRaycast(c.desc.shape, impl->ColliderWorldPose(c), origin, direction, best);
      if (!h) return;
      // Equal distances: the older slot wins, whatever order the tree visits them in.
      if (hit && (h->distance > best || (h->distance == best && slot > hit->collider.index))) {
        return;
      }
      best = h->distance;
      hit = PhysicsRaycastHit{impl->HandleOf(slot), c.desc.userData, h->point, h->normal,
                              h->distance};
    }

    bool process(const btBroadphaseProxy* proxy) override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* rec = static_cast<const ObjectRecord*>(obj->getUserPointer());
      if (rec->role == ObjectRecord::Role::kBodySolids) {
        for (uint32_t slot : impl->bodies[rec->body]->solids) Consider(slot);
      } else {
        Consider(rec->collider);
      }
      return true;
    }
  };
};

// ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsBodyHandle PhysicsWorld::CreateBody(const PhysicsBodyDesc& desc) {
  Impl& m = *impl_;
  uint32_t slot;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.bodies.size());
    m.bodies.push_back(std::make_unique<Impl::Body>());
  }
  Impl::Body& b = *m.bodies[slot];
  b.generation = b.generation + 1 == 0 ? 1 : b.generation + 1;
  b.alive = true;
  b.desc = desc;
  b.colliders.clear();
  b.solids.clear();
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-6f), nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
  info.m_friction = kFriction;
  info.m_linearSleepingThreshold = kLinearSleepThreshold;
  info.m_angularSleepingThreshold = kAngularSleepThreshold;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setWorldTransform(ToBt(desc.pose));
  b.rec = ObjectRecord{};
  b.rec.role = ObjectRecord::Role::kBodySolids;
  b.rec.body = slot;
  b.rec.object = b.rb.get();
  b.rb->setUserPointer(&b.rec);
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
  const std::vector<uint32_t> owned = b->colliders;
  for (uint32_t slot : owned) DestroyCollider(m.HandleOf(slot));
  b->dying = false;
  b->rb.reset();
  b->compound.reset();
  b->alive = false;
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
  b->rb->setInterpolationWorldTransform(t);
  if (!b->desc.kinematic) b->rb->activate(true);
  impl_->MarkDirty(b->rec);
  impl_->SyncBodyTriggers(*b);
}

void PhysicsWorld::MoveBody(PhysicsBodyHandle h, const PhysicsPose& pose) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  if (!b->desc.kinematic) {
    SetBodyPose(h, pose);
    return;
  }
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
  if (b->desc.kinematic) return;
  const float m = std::max(mass, 1e-6f);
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
  if (!b->desc.kinematic && useGravity) b->rb->activate(true);
}

void PhysicsWorld::SetDamping(PhysicsBodyHandle h, float drag, float angularDrag) {
  Impl::Body* b = impl_->GetBody(h);
  if (!b) return;
  b->desc.drag = drag;
  b->desc.angularDrag = angularDrag;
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
  b->rb->setLinearVelocity(ToBtLength(v) * b->rb->getLinearFactor());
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
  return b && !b->desc.kinematic && !b->rb->isActive();
}

PhysicsColliderHandle PhysicsWorld::CreateCollider(const PhysicsColliderDesc& desc,
                                                   PhysicsBodyHandle body,
                                                   const PhysicsPose& pose) {
  Impl& m = *impl_;
  Impl::Body* b = nullptr;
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
  c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
  c.alive = true;
  c.desc = desc;
  if (!ValidLayer(c.desc.layer)) c.desc.layer = 0;
  c.body = b ? body.index : kNone;
  c.pose = pose;
  c.animated = false;
  c.createdAtStep = m.stepCount;
  c.shape = MakeShape(desc.shape);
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
    std::erase(b.colliders, h.index);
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
      c->object->setWorldTransform(m.ShapeTransform(*c, m.ColliderWorldPose(*c)));
      m.MarkDirty(c->rec);
    } else if (!b.usesCompound && IsIdentity(pose) && c->desc.shape.center == glm::vec3(0.f)) {
      // still the body's single centred shape
    } else if (!b.usesCompound) {
      m.RebuildBody(b, false);
    } else {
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
    m.Forget(c->rec);
    m.world.removeRigidBody(rb);
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
    m.world.addRigidBody(rb, 1, -1);
    rb->forceActivationState(DISABLE_DEACTIVATION);
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
  }
  c->pose = pose;
  const btTransform t = m.ShapeTransform(*c, pose);
  c->object->setWorldTransform(t);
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
  if (index == c->body) {
    SetColliderPose(h, pose);
    return;
  }
  m.RemoveOwnObject(*c);
  if (c->body != kNone) {
    Impl::Body& old = *m.bodies[c->body];
    std::erase(old.colliders, h.index);
    c->body = kNone;
    if (!c->desc.isTrigger && !old.dying) m.RebuildBody(old, false);
  }
  c->body = index;
  c->pose = pose;
  c->animated = false;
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

Bounds PhysicsWorld::GetColliderBounds(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? ShapeBounds(c->desc.shape, impl_->ColliderWorldPose(*c)) : Bounds{};
}

glm::vec3 PhysicsWorld::ClosestPoint(PhysicsColliderHandle h, const glm::vec3& point) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? ShapeClosestPoint(c->desc.shape, impl_->ColliderWorldPose(*c), point) : point;
}

const PhysicsColliderDesc* PhysicsWorld::GetColliderDesc(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? &c->desc : nullptr;
}

PhysicsBodyHandle PhysicsWorld::GetColliderBody(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  if (!c || c->body == kNone) return {};
  return PhysicsBodyHandle{c->body, impl_->bodies[c->body]->generation};
}

PhysicsMotion PhysicsWorld::GetColliderMotion(PhysicsColliderHandle h) const {
  const Impl::Collider* c = impl_->GetCollider(h);
  return c ? impl_->MotionOf(*c) : PhysicsMotion::kStatic;
}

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
    return;
  }
  m.FlushAabbs(true);
  // One internal step of exactly dt: the fixed-step accumulator is the caller's.
  m.world.stepSimulation(dt, 0, dt);
  ++m.stepCount;
  for (auto& b : m.bodies) {
    if (b && b->alive && !b->desc.kinematic && b->rb->isActive()) m.SyncBodyTriggers(*b);
  }
  m.CollectTouches();
  m.DiffPairs();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}
const std::vector<ContactPoint>& PhysicsWorld::eventPoints() const {
  return impl_->points;
}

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

size_t PhysicsWorld::bodyCount() const {
  return impl_->liveBodies;
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->liveColliders;
}

}  // namespace engine

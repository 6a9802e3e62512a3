/*
 * Gives game code its static entry points to physics: ray casts, gravity, layer rules, layer names
 * and primitive objects. Calls that take a World look up its PhysicsSystem first and fall back to
 * a default or do nothing when there is none. Layer names are apart from this: they live in one
 * table shared by all worlds and guarded by its mutex. Hits from the low-level world are turned
 * back into collider components before the caller sees them.
 */
#include "engine/physics/physics.h"

#include <array>
#include <mutex>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "physics/physics_system.h"

namespace engine {

namespace {

// Layer names are project settings: one table for the process.
struct LayerTable {
  // Held for each read or write of names once the table is built, since different threads may use
  // the table.
  std::mutex mutex;
  std::array<std::string, 32> names;
  LayerTable() { Reset(); }
  void Reset() {
    // Clearing first leaves the slots without a built-in name, such as 3, as empty strings.
    names.fill(std::string());
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};

LayerTable& Layers() {
  // Built on first use, which C++ makes thread-safe, so callers need not care about the order in
  // which statics are set up.
  static LayerTable table;
  return table;
}

}  // namespace

// Looks the collider up at the time of the call and gives null when there is none; the two
// accessors below do the same.
GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* o = gameObject.get();
  return o ? &o->transform() : nullptr;
}

// hit is written only when the result is true; on a miss the caller's old contents stay.
bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                      RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  if (s == nullptr) return false;
  s->SyncForQuery();
  // An explicit choice by the caller wins; the world's own flag counts only for kUseGlobal.
  const bool hitTriggers =
      triggers == QueryTriggerInteraction::kCollide ||
      (triggers == QueryTriggerInteraction::kUseGlobal && s->queriesHitTriggers);
  // The ignore-raycast bit is cleared even when the caller's mask asks for that layer.
  const auto r = s->physics().Raycast(origin, direction, maxDistance,
                                      layerMask & ~(1u << kIgnoreRaycastLayer), hitTriggers);
  if (!r) return false;
  Collider* c = s->ColliderOf(r->userData, r->collider);
  // A hit that no longer maps to a component counts as a miss; the ray is not continued behind it.
  if (c == nullptr) return false;
  hit.collider = c;
  hit.point = r->point;
  hit.normal = r->normal;
  hit.distance = r->distance;
  return true;
}

bool Physics::Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  return Raycast(world, ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(world, origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::queriesHitTriggers(World& world) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  // Without a system the answer is true.
  return s == nullptr || s->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(World& world, bool hit) {
  if (PhysicsSystem* s = PhysicsSystem::Of(world)) s->queriesHitTriggers = hit;
}

glm::vec3 Physics::gravity(World& world) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  return s ? s->physics().gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(World& world, const glm::vec3& gravity) {
  if (PhysicsSystem* s = PhysicsSystem::Of(world)) s->physics().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layerA) +
               " and " + std::to_string(layerB));
    return;
  }
  if (PhysicsSystem* s = PhysicsSystem::Of(world)) {
    // The physics world stores whether two layers collide, the opposite of ignore, hence the
    // negation here and in the getter.
    s->physics().SetLayerCollision(layerA, layerB, !ignore);
  }
}

bool Physics::GetIgnoreLayerCollision(World& world, int layerA, int layerB) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  // Bad layers give false without a log entry, unlike the setter.
  if (s == nullptr || layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !s->physics().GetLayerCollision(layerA, layerB);
}

void Physics::SyncTransforms(World& world) {
  if (PhysicsSystem* s = PhysicsSystem::Of(world)) s->Sync();
}

int Physics::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  LayerTable& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (int i = 0; i < 32; ++i) {
    // Names need not be unique; the lowest layer wins.
    if (t.names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Physics::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return std::string();
  LayerTable& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The copy is made while the lock is held, so a later rename cannot touch the result.
  return t.names[static_cast<size_t>(layer)];
}

void Physics::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::Error("Physics.SetLayerName: layer " + std::to_string(layer) + " is not in 0..31");
    return;
  }
  LayerTable& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.names[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t Physics::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    // Unknown names add nothing. "Default" and "UI" with the built-in names give bits 0 and 5, so
    // 1 + 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void Physics::ResetLayerNamesForTests() {
  LayerTable& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.Reset();
}

GameObject& Physics::CreatePrimitive(World& world, PrimitiveType type) {
  // Any type other than kSphere becomes a cube.
  const bool cube = type != PrimitiveType::kSphere;
  GameObject& o = world.CreateObject(cube ? "Cube" : "Sphere");
  Renderer& r = o.AddComponent<Renderer>();
  r.mesh = cube ? "Cube" : "Sphere";
  if (cube) {
    o.AddComponent<BoxCollider>();
  } else {
    o.AddComponent<SphereCollider>();
  }
  return o;
}

PhysicsWorld& Physics::worldOf(World& world) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  if (s == nullptr) {
    // Only when another fixed-step system runs the World: a detached world keeps callers safe.
    static thread_local PhysicsWorld detached;
    return detached;
  }
  return s->physics();
}

}  // namespace engine

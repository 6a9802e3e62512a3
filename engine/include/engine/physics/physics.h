#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/ray.h"
#include "engine/ref.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
class World;

// The result of a ray cast. Handles read as absent once their target is destroyed.
struct RaycastHit {
  Ref<Collider> collider;
  glm::vec3 point{0.f};   // world position of the hit
  glm::vec3 normal{0.f};  // surface normal at the hit
  float distance = 0.f;   // from the ray's origin (m)

  GameObject* gameObject() const;
  Transform* transform() const;
  // The hit collider's body, or nullptr.
  Rigidbody* rigidbody() const;
};

enum class QueryTriggerInteraction : int32_t { kUseGlobal = 0, kIgnore = 1, kCollide = 2 };
enum class PrimitiveType : int32_t { kSphere = 0, kCube = 3 };

// Queries and settings of a World's physics (installed on the World on first use).
//
// Queries see transforms as they were pushed to physics at the last step or, in a frame that
// has had no step yet, at the frame's first query (at most one push per frame); call
// SyncTransforms to push later moves. Colliders enabled and body settings changed through the
// components are seen at once. Rays never hit layer 2 ("Ignore Raycast"), nor a collider that
// contains their origin; they hit triggers unless told otherwise. Engine thread only, except the
// layer names, which are process-wide and may be read from any thread.
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Closest hit along `direction` (need not be unit length) within maxDistance (kInfinity:
  // unlimited). `layerMask` bit i selects layer i.
  static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                      RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  static bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // Whether anything is hit.
  static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);

  // Whether kUseGlobal queries hit triggers (default true).
  static bool queriesHitTriggers(World& world);
  static void SetQueriesHitTriggers(World& world, bool hit);

  // Global gravity (m/s^2), default (0, -9.81, 0).
  static glm::vec3 gravity(World& world);
  static void SetGravity(World& world, const glm::vec3& gravity);

  // Layer collision matrix (every pair collides by default).
  static void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(World& world, int layerA, int layerB);

  // Pushes transform changes made since the last step to the physics world now.
  static void SyncTransforms(World& world);

  // Layer names, process-wide: built in are 0 "Default", 1 "TransparentFX",
  // 2 "Ignore Raycast", 4 "Water", 5 "UI"; the project names the others.
  // An unknown name gives -1, an unnamed layer "".
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names (or with "" unnames) a layer; layers outside 0..31 are refused with an error log.
  static void SetLayerName(int layer, std::string name);
  // Mask of the named layers; unknown names are skipped.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Back to the built-in names only.
  static void ResetLayerNamesForTests();

  // A new root object "Cube" (unit box collider) or "Sphere" (collider of radius 0.5) with a
  // renderer showing that mesh.
  static GameObject& CreatePrimitive(World& world, PrimitiveType type);

  // The underlying handle-based world (benchmarks, diagnostics).
  static PhysicsWorld& worldOf(World& world);
};

}  // namespace engine

#pragma once

// Exact geometry of the three collider shapes at their real (scaled) size: bounds, closest
// point, containment and ray intersection. Used by the components (bounds and closest point
// follow the transform at once) and by the physics world's ray casts, so neither depends on
// Bullet's margins.

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A rigid placement: world (or body-local) position in metres and rotation.
struct PhysicsPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};

  bool operator==(const PhysicsPose&) const = default;
};

// Axis-aligned box given by its centre and half extents (metres).
struct Bounds {
  glm::vec3 center{0.f};
  glm::vec3 extents{0.f};

  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.f; }
  // True when the boxes overlap or touch on all three axes.
  bool Intersects(const Bounds& other) const;
  bool Contains(const glm::vec3& point) const;
};

enum class ShapeType : int32_t { kBox = 0, kSphere = 1, kCapsule = 2 };

// A collider's shape as the component describes it, plus the lossy scale of its transform.
struct ShapeDesc {
  ShapeType type = ShapeType::kBox;
  glm::vec3 center{0.f};  // offset in the collider's local space, unscaled (m)
  glm::vec3 size{1.f};    // box edge lengths, unscaled (m)
  float radius = 0.5f;    // sphere or capsule radius, unscaled (m)
  float height = 2.f;     // capsule length including both caps, unscaled (m)
  int32_t direction = 1;  // capsule axis: 0 X, 1 Y, 2 Z
  glm::vec3 scale{1.f};   // lossy scale of the owning transform

  bool operator==(const ShapeDesc&) const = default;
};

// The real-size shape in its own frame (the frame of `ShapeFrame`).
struct ResolvedShape {
  ShapeType type = ShapeType::kBox;
  glm::vec3 halfExtents{0.5f};  // box half extents (m)
  float radius = 0.5f;          // sphere or capsule radius (m)
  float halfSegment = 0.5f;     // capsule: half the length of the axis between cap centres (m)
  int32_t axis = 1;             // capsule axis
};

// Sizes scaled by |scale| (negative sizes count by magnitude); a capsule is never shorter
// than its two caps.
ResolvedShape ResolveShape(const ShapeDesc& desc);

// World placement of the shape's own frame: the collider pose moved by the scaled centre.
PhysicsPose ShapeFrame(const ShapeDesc& desc, const PhysicsPose& colliderPose);

struct ShapeRayHit {
  float distance = 0.f;  // along the normalised direction (m)
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // outward surface normal at the hit
};

// Geometry queries in world space; `colliderPose` is the pose of the collider's transform.
Bounds ShapeBounds(const ShapeDesc& desc, const PhysicsPose& colliderPose);
// The closest point on or in the shape; a point inside is returned unchanged.
glm::vec3 ShapeClosestPoint(const ShapeDesc& desc, const PhysicsPose& colliderPose,
                            const glm::vec3& point);
// True when the point lies inside the shape or on its surface.
bool ShapeContains(const ShapeDesc& desc, const PhysicsPose& colliderPose, const glm::vec3& point);
// First entry of the ray into the shape within maxDistance; none when the origin is inside.
// `direction` must be normalised.
std::optional<ShapeRayHit> ShapeRaycast(const ShapeDesc& desc, const PhysicsPose& colliderPose,
                                        const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance);
// The entry of a ray into a shape given in its own frame (origin and normalised direction
// already taken into that frame), within maxDistance: its distance and the normal in that
// frame; none when the origin is inside. For callers that hold the frame in a form of their
// own and want the world point and normal only for the hit they keep; `shape` from
// ResolveShape.
struct LocalRayHit {
  float distance = 0.f;
  glm::vec3 normal{0.f};
};
std::optional<LocalRayHit> ShapeRaycastLocal(const ResolvedShape& shape,
                                             const glm::vec3& localOrigin,
                                             const glm::vec3& localDirection, float maxDistance);

}  // namespace engine

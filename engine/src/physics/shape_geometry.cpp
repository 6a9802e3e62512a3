/*
 * Answers bounds, closest point, containment and ray queries for boxes, spheres and capsules. The
 * world-space queries first turn a ShapeDesc into scaled sizes with ResolveShape and place it with
 * ShapeFrame. Point and ray queries then move their input into that frame with the inverse
 * rotation, solve there around the origin and carry the result back. The scale is already in the
 * sizes and rotation keeps lengths, so local distances are world distances. Ray directions must
 * have unit length, since the sphere test leaves out the squared length of the direction.
 */
#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {

// Clamps the index, so an axis of 5 is taken as 2 (z) and the write stays inside the vector.
glm::vec3 AxisVector(int32_t axis) {
  glm::vec3 v{0.f};
  v[std::clamp(axis, 0, 2)] = 1.f;
  return v;
}

// Capsule axis segment ends in the shape frame.
void CapsuleEnds(const ResolvedShape& s, glm::vec3& a, glm::vec3& b) {
  // With a halfSegment of 0 both ends meet at the centre and the capsule acts as a sphere.
  const glm::vec3 axis = AxisVector(s.axis) * s.halfSegment;
  a = -axis;
  b = axis;
}

// Projects p on the line and clamps to the ends. For a = (0,-1,0), b = (0,1,0) and p = (3,5,0), t
// is 12 / 4 = 3, clamped to 1, which gives b.
glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A capsule no longer than its diameter has a segment of zero length, which would divide by zero
  // below.
  if (len2 <= 0.f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * t;
}

// Ray against a sphere at c; smallest t >= 0 (origin assumed outside).
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  // Solves t² + 2bt + cc = 0, which holds for a unit d only. From (0,0,-5) along +z at a unit
  // sphere in the origin: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  // Outside the sphere and moving away from its centre, so both roots are negative.
  if (cc > 0.f && b > 0.f) return false;
  const float disc = b * b - cc;
  if (disc < 0.f) return false;
  t = std::max(0.f, -b - std::sqrt(disc));
  return true;
}

std::optional<LocalRayHit> RayLocal(const ResolvedShape& s, const glm::vec3& o,
                                    const glm::vec3& d) {
  switch (s.type) {
    case ShapeType::kBox: {
      // Intersects the ray's spans between the three pairs of faces: the latest entry and the
      // earliest exit bound the part inside the box. With half extents of 1, a ray from (-3,0,0)
      // along +x has t0 = 2 and t1 = 4, and hits at 2 with normal (-1,0,0).
      float tEnter = -std::numeric_limits<float>::infinity();
      float tExit = std::numeric_limits<float>::infinity();
      int enterAxis = -1;
      float enterSign = 0.f;
      for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        // Parallel to this pair of faces: the ray is between them along its whole length or
        // nowhere, and dividing by d[i] would be useless.
        if (std::fabs(d[i]) < 1e-12f) {
          if (o[i] < -h || o[i] > h) return std::nullopt;
          continue;
        }
        const float inv = 1.f / d[i];
        float t0 = (-h - o[i]) * inv;
        float t1 = (h - o[i]) * inv;
        float sign = -1.f;  // moving along +axis, the ray enters through the -h face
        if (t0 > t1) {
          std::swap(t0, t1);
          sign = 1.f;
        }
        // The last pair of faces to be entered gives the normal; on a tie, as at an edge, the
        // lower axis keeps it.
        if (t0 > tEnter) {
          tEnter = t0;
          enterAxis = i;
          enterSign = sign;
        }
        tExit = std::min(tExit, t1);
      }
      // The origin is outside, so a box ahead of it is entered at tEnter >= 0.
      if (enterAxis < 0 || tEnter > tExit || tEnter < 0.f) return std::nullopt;
      glm::vec3 n{0.f};
      n[enterAxis] = enterSign;
      return LocalRayHit{tEnter, n};
    }
    case ShapeType::kSphere: {
      float t = 0.f;
      if (!RaySphere(o, d, glm::vec3{0.f}, s.radius, t)) return std::nullopt;
      return LocalRayHit{t, glm::normalize(o + d * t)};
    }
    case ShapeType::kCapsule: {
      glm::vec3 a, b;
      CapsuleEnds(s, a, b);
      float best = std::numeric_limits<float>::infinity();
      glm::vec3 bestNormal{0.f};
      // Cylinder part: solve in the plane perpendicular to the axis.
      const int ax = std::clamp(s.axis, 0, 2);
      const glm::vec3 u = AxisVector(ax);
      // Removing the part along the axis turns the cylinder into a circle around the origin. dp is
      // generally shorter than unit length, so qa stays in the quadratic.
      const glm::vec3 op = o - u * o[ax];
      const glm::vec3 dp = d - u * d[ax];
      const float qa = glm::dot(dp, dp);
      // A ray along the axis cannot cross the side, so only the end spheres can be hit.
      if (qa > 1e-12f) {
        const float qb = glm::dot(op, dp);
        const float qc = glm::dot(op, op) - s.radius * s.radius;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.f) {
          // The near root is enough. It is negative when the origin lies within the endless
          // cylinder but past an end, and then only an end sphere can be hit.
          const float t = (-qb - std::sqrt(disc)) / qa;
          if (t >= 0.f) {
            const float along = o[ax] + d[ax] * t;
            // Past the segment the side no longer exists, and the end spheres decide.
            if (along >= -s.halfSegment && along <= s.halfSegment) {
              best = t;
              bestNormal = glm::normalize(op + dp * t);
            }
          }
        }
      }
      // Whole spheres are tested although only their outer halves are surface: the inner halves
      // lie within the cylinder, so the ray meets the side before them.
      for (const glm::vec3& c : {a, b}) {
        float t = 0.f;
        if (RaySphere(o, d, c, s.radius, t) && t < best) {
          best = t;
          bestNormal = glm::normalize(o + d * t - c);
        }
      }
      if (!std::isfinite(best)) return std::nullopt;
      return LocalRayHit{best, bestNormal};
    }
  }
  return std::nullopt;
}

// Points on the surface count as inside, for each of the shapes.
bool ContainsLocal(const ResolvedShape& s, const glm::vec3& p) {
  switch (s.type) {
    case ShapeType::kBox:
      return std::fabs(p.x) <= s.halfExtents.x && std::fabs(p.y) <= s.halfExtents.y &&
             std::fabs(p.z) <= s.halfExtents.z;
    case ShapeType::kSphere:
      return glm::dot(p, p) <= s.radius * s.radius;
    case ShapeType::kCapsule: {
      glm::vec3 a, b;
      CapsuleEnds(s, a, b);
      const glm::vec3 q = ClosestOnSegment(a, b, p);
      return glm::dot(p - q, p - q) <= s.radius * s.radius;
    }
  }
  return false;
}

}  // namespace

// Boxes that merely touch count as intersecting.
bool Bounds::Intersects(const Bounds& o) const {
  const glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}

bool Bounds::Contains(const glm::vec3& p) const {
  const glm::vec3 a0 = min(), a1 = max();
  return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
}

ResolvedShape ResolveShape(const ShapeDesc& desc) {
  ResolvedShape s;
  s.type = desc.type;
  // A negative scale mirrors the shape but must not give negative sizes.
  const glm::vec3 sc = glm::abs(desc.scale);
  switch (desc.type) {
    case ShapeType::kBox:
      s.halfExtents = glm::abs(desc.size) * sc * 0.5f;
      break;
    case ShapeType::kSphere:
      // The largest scale keeps it a sphere: radius 0.5 under scale (1,2,3) becomes 1.5.
      s.radius = std::fabs(desc.radius) * std::max({sc.x, sc.y, sc.z});
      break;
    case ShapeType::kCapsule: {
      const int ax = std::clamp(desc.direction, 0, 2);
      float across = 0.f;
      for (int i = 0; i < 3; ++i) {
        if (i != ax) across = std::max(across, sc[i]);
      }
      s.axis = ax;
      s.radius = std::fabs(desc.radius) * across;
      // The height includes both caps, so it is held to at least the diameter and halfSegment
      // cannot go below 0. Height 2 and radius 0.5 along y under scale (1,3,2) give radius 1,
      // length 6 and halfSegment 2.
      const float length = std::max(std::fabs(desc.height) * sc[ax], 2.f * s.radius);
      s.halfSegment = 0.5f * length - s.radius;
      break;
    }
  }
  return s;
}

PhysicsPose ShapeFrame(const ShapeDesc& desc, const PhysicsPose& pose) {
  // The offset uses the signed scale, unlike the sizes, so a mirrored object also mirrors where
  // its shape sits.
  return PhysicsPose{pose.position + pose.rotation * (desc.center * desc.scale), pose.rotation};
}

Bounds ShapeBounds(const ShapeDesc& desc, const PhysicsPose& pose) {
  const ResolvedShape s = ResolveShape(desc);
  const PhysicsPose f = ShapeFrame(desc, pose);
  Bounds b;
  b.center = f.position;
  switch (s.type) {
    case ShapeType::kBox: {
      const glm::mat3 r = glm::mat3_cast(f.rotation);
      for (int i = 0; i < 3; ++i) {
        // Adds up how far each rotated half axis reaches along world axis i; r[column][row] is
        // glm's order. A box with half extents of 1 turned 45 degrees about z reaches 0.707 +
        // 0.707 = 1.414 in x and y.
        b.extents[i] = std::fabs(r[0][i]) * s.halfExtents.x + std::fabs(r[1][i]) * s.halfExtents.y +
                       std::fabs(r[2][i]) * s.halfExtents.z;
      }
      break;
    }
    case ShapeType::kSphere:
      b.extents = glm::vec3{s.radius};
      break;
    case ShapeType::kCapsule: {
      const glm::vec3 axis = f.rotation * AxisVector(s.axis);
      // The bounds of the rotated segment, widened by the radius on every side.
      b.extents = glm::abs(axis) * s.halfSegment + glm::vec3{s.radius};
      break;
    }
  }
  return b;
}

glm::vec3 ShapeClosestPoint(const ShapeDesc& desc, const PhysicsPose& pose,
                            const glm::vec3& point) {
  const ResolvedShape s = ResolveShape(desc);
  const PhysicsPose f = ShapeFrame(desc, pose);
  const glm::quat inv = glm::inverse(f.rotation);
  const glm::vec3 p = inv * (point - f.position);
  // Besides being the answer for an inside point, this keeps zero vectors away from the normalize
  // calls below.
  if (ContainsLocal(s, p)) return point;
  glm::vec3 q{0.f};
  switch (s.type) {
    case ShapeType::kBox:
      q = glm::clamp(p, -s.halfExtents, s.halfExtents);
      break;
    case ShapeType::kSphere:
      q = glm::normalize(p) * s.radius;
      break;
    case ShapeType::kCapsule: {
      glm::vec3 a, b;
      CapsuleEnds(s, a, b);
      const glm::vec3 c = ClosestOnSegment(a, b, p);
      q = c + glm::normalize(p - c) * s.radius;
      break;
    }
  }
  return f.position + f.rotation * q;
}

bool ShapeContains(const ShapeDesc& desc, const PhysicsPose& pose, const glm::vec3& point) {
  const PhysicsPose f = ShapeFrame(desc, pose);
  return ContainsLocal(ResolveShape(desc), glm::inverse(f.rotation) * (point - f.position));
}

std::optional<ShapeRayHit> ShapeRaycast(const ShapeDesc& desc, const PhysicsPose& pose,
                                        const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance) {
  const PhysicsPose f = ShapeFrame(desc, pose);
  const glm::quat inv = glm::inverse(f.rotation);
  const auto hit = ShapeRaycastLocal(ResolveShape(desc), inv * (origin - f.position),
                                     inv * direction, maxDistance);
  if (!hit) return std::nullopt;
  // The hit point comes from the caller's own ray, so only the normal has to be rotated back.
  return ShapeRayHit{hit->distance, origin + direction * hit->distance, f.rotation * hit->normal};
}

std::optional<LocalRayHit> ShapeRaycastLocal(const ResolvedShape& s, const glm::vec3& o,
                                             const glm::vec3& d, float maxDistance) {
  // RayLocal relies on an outside origin, so this test must come first; a ray starting in or on
  // the shape reports no hit.
  if (ContainsLocal(s, o)) return std::nullopt;
  const auto hit = RayLocal(s, o, d);
  // A hit at exactly maxDistance still counts.
  if (!hit || hit->distance > maxDistance) return std::nullopt;
  return hit;
}

}  // namespace engine

#pragma once
// The joint angle every bend test of the interaction layer uses.

#include <glm/vec3.hpp>

namespace Kova_Interaction_Core {

// Angle in degrees at b between a - b and c - b: 180 for a straight joint, 0 folded flat;
// 0 when either direction is degenerate.
float JointAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
// The angle in degrees between two directions; 0 when either is degenerate.
float AngleBetween(const glm::vec3& u, const glm::vec3& v);

}  // namespace Kova_Interaction_Core

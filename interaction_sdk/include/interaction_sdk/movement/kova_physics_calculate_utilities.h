#pragma once

#include <glm/vec3.hpp>

namespace Kova_Interaction_Core {

// Force and acceleration from two sampled velocities, for application code.
class Kova_PhySics_Calculate_Utilities {
 public:
  Kova_PhySics_Calculate_Utilities() = delete;

  // (dVector2 - dVector1) / dTime2 * mass; dTime1 is not used.
  static glm::vec3 CalculateForce(float mass, const glm::vec3& dVector1, float dTime1,
                                  const glm::vec3& dVector2, float dTime2) {
    (void)dTime1;
    return (dVector2 - dVector1) / dTime2 * mass;
  }
  static glm::vec3 CalculateAccelerationBySpeed(const glm::vec3& dVector1, float dTime1,
                                                const glm::vec3& dVector2, float dTime2) {
    (void)dTime1;
    return (dVector2 - dVector1) / dTime2;
  }
  static glm::vec3 CalculateAccelerationByForce(float mass, const glm::vec3& force) {
    return force / mass;
  }
};

}  // namespace Kova_Interaction_Core

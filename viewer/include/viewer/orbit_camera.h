// A camera that orbits a target point: yaw and pitch around it at a distance.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace viewer {

struct OrbitCamera {
  glm::vec3 target{0.0f, 1.25f, 0.75f};
  float yawDegrees = 200.0f;   // about +Y; 180 looks along +Z from behind the user
  float pitchDegrees = 18.0f;  // above the target's horizon
  float distance = 1.7f;       // metres
  float fieldOfView = 50.0f;   // vertical, degrees
  float nearPlane = 0.05f;
  float farPlane = 100.0f;

  glm::vec3 eye() const;
  glm::mat4 view() const;
  glm::mat4 projection(glm::ivec2 viewport) const;
  // Window pixel of a world point (origin top left, like an image row order), and whether it
  // lies in front of the camera.
  glm::vec2 Project(const glm::vec3& world, glm::ivec2 viewport, bool* inFront = nullptr) const;

  void Orbit(float dYawDegrees, float dPitchDegrees);  // pitch kept within +-89 degrees
  void Zoom(float steps);                              // a wheel step scales the distance 10 %
};

}  // namespace viewer

#include "viewer/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace viewer {

glm::vec3 OrbitCamera::eye() const {
  const float yaw = glm::radians(yawDegrees);
  const float pitch = glm::radians(pitchDegrees);
  // Yaw 0 puts the eye on +Z of the target, looking along -Z.
  const glm::vec3 offset{std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                         std::cos(yaw) * std::cos(pitch)};
  return target + offset * distance;
}

// The scene is left-handed (+X right, +Y up, +Z forward); OpenGL is right-handed, so Z flips
// on the way in and the picture is not mirrored.
glm::mat4 OrbitCamera::view() const {
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  const glm::vec3 f(1.0f, 1.0f, -1.0f);
  return glm::lookAt(eye() * f, target * f, glm::vec3(0, 1, 0)) * flip;
}

glm::mat4 OrbitCamera::projection(glm::ivec2 viewport) const {
  const float aspect =
      viewport.y > 0 ? static_cast<float>(viewport.x) / static_cast<float>(viewport.y) : 1.0f;
  return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

glm::vec2 OrbitCamera::Project(const glm::vec3& world, glm::ivec2 viewport, bool* inFront) const {
  const glm::vec4 clip = projection(viewport) * view() * glm::vec4(world, 1.0f);
  if (inFront) *inFront = clip.w > nearPlane;
  const glm::vec2 ndc = glm::vec2(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(viewport.x),
          (0.5f - ndc.y * 0.5f) * static_cast<float>(viewport.y)};
}

void OrbitCamera::Orbit(float dYawDegrees, float dPitchDegrees) {
  yawDegrees = std::fmod(yawDegrees + dYawDegrees, 360.0f);
  pitchDegrees = std::clamp(pitchDegrees + dPitchDegrees, -89.0f, 89.0f);
}

void OrbitCamera::Zoom(float steps) {
  distance = std::clamp(distance * std::pow(0.9f, steps), 0.1f, 50.0f);
}

}  // namespace viewer

// Draws a World's scene from its state alone, with the OpenGL context current on the calling
// thread: colliders as wireframes (triggers dashed), cubes and spheres of renderers as flat
// shapes, sprites and UI images as panels with their image's name, radial fills as rings,
// UI texts, debug lines, and what the annotators add.
#pragma once

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/world.h"
#include "viewer/annotators.h"
#include "viewer/orbit_camera.h"

namespace viewer {

inline constexpr engine::Color kBackground{0.11f, 0.12f, 0.14f, 1.0f};
inline constexpr engine::Color kSolidColliderColor{0.55f, 0.85f, 0.45f, 1.0f};
inline constexpr engine::Color kTriggerColor{0.95f, 0.65f, 0.2f, 1.0f};

class SceneRenderer {
 public:
  // Clears and draws the whole viewport.
  void Draw(const engine::World& world, const OrbitCamera& camera, glm::ivec2 viewport,
            const Annotators& annotators) const;
};

}  // namespace viewer

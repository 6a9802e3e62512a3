// Draws a World's scene from its state alone, with the OpenGL context current on the calling
// thread: cubes and spheres of renderers solid and shaded under a soft light over a ground grid,
// sprites and UI images as panels with their image's name, radial fills as rings, UI texts,
// debug lines, colliders as wireframes (triggers dashed) when asked, and what the annotators
// add: solid hands, outlines, paths, labels and a caption.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/color.h"
#include "engine/world.h"
#include "viewer/annotators.h"
#include "viewer/orbit_camera.h"

namespace viewer {

inline constexpr engine::Color kBackground{0.11f, 0.12f, 0.14f, 1.0f};
inline constexpr engine::Color kSolidColliderColor{0.55f, 0.85f, 0.45f, 1.0f};
inline constexpr engine::Color kTriggerColor{0.95f, 0.65f, 0.2f, 1.0f};

struct DrawOptions {
  bool colliders = false;  // every collider's wireframe (triggers dashed)
  // The part of the viewport the scene is drawn in (x, y from the top left, width, height);
  // zero size: all of it.
  glm::ivec4 area{0};
};

class TextPainter;

class SceneRenderer {
 public:
  SceneRenderer();
  // Must run with the context it drew in current (it owns the font textures there).
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears and draws the area. The first call binds the renderer to the current context.
  void Draw(const engine::World& world, const OrbitCamera& camera, glm::ivec2 viewport,
            const Annotators& annotators, const DrawOptions& options = {});

 private:
  std::unique_ptr<TextPainter> text_;
};

// The light every solid shape is shaded with: `color` as a face with this world normal shows.
engine::Color Lit(const engine::Color& color, const glm::vec3& normal);

}  // namespace viewer

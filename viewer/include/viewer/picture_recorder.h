// Pictures of a running scene without a window: each call renders the World off-screen with
// the viewer's renderer and writes DIR/NN_step.png.
#pragma once

#include <memory>
#include <string>

#include "engine/world.h"
#include "viewer/annotators.h"
#include "viewer/image.h"
#include "viewer/offscreen_context.h"
#include "viewer/orbit_camera.h"
#include "viewer/scene_renderer.h"

namespace viewer {

class PictureRecorder {
 public:
  // Null (and `error` set) when the folder cannot be made or no off-screen context can be had.
  static std::unique_ptr<PictureRecorder> Create(std::string folder, Annotators annotators,
                                                 std::string* error = nullptr,
                                                 glm::ivec2 size = {960, 600});

  // Renders the World as it stands and writes the picture of the named step; returns the
  // file written, or "" (and `error` set) when it could not be.
  std::string Capture(const engine::World& world, const std::string& step,
                      std::string* error = nullptr);
  Image Render(const engine::World& world);
  ~PictureRecorder();
  glm::ivec2 size() const { return context_->size(); }

  OrbitCamera camera;
  DrawOptions options;

 private:
  PictureRecorder(std::string folder, Annotators annotators,
                  std::unique_ptr<OffscreenContext> context);
  std::string folder_;
  Annotators annotators_;
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<SceneRenderer> renderer_;  // drawn in context_ only
  int count_ = 0;
};

// "V-pose done" -> "v_pose_done": lower case letters and digits, runs of others as one '_'.
std::string StepFileName(const std::string& step);

}  // namespace viewer

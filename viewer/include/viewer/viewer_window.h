// The desktop viewer: a GLFW window that steps a World and draws it between frames, with an
// orbiting camera (left drag turns, wheel zooms), Dear ImGui panels (frame times and the
// annotators' panels) and the keyboard fed to the World as its input source.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/world.h"
#include "viewer/annotators.h"
#include "viewer/image.h"
#include "viewer/orbit_camera.h"

namespace viewer {

struct ViewerOptions {
  glm::ivec2 size{1280, 800};
  std::string title = "kova viewer";
  bool panels = true;      // the ImGui panels; off for pictures of the scene alone
  bool colliders = false;  // every collider's wireframe
};

class ViewerWindow {
 public:
  // Null (and `error` set) when no window can be opened (no display, no OpenGL).
  static std::unique_ptr<ViewerWindow> Create(const ViewerOptions& options,
                                              std::string* error = nullptr);
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // Makes this window the World's input source (keys; the pointer is the viewer's own).
  void Attach(engine::World& world);
  // One engine frame of `dt` seconds (real time since the last call when 0), then the drawing;
  // false once the window has been asked to close.
  bool Step(engine::World& world, const Annotators& annotators, float dt = 0.0f);
  // The drawing alone, for a World stepped by someone else (a scenario played in the window);
  // false once the window has been asked to close.
  bool Draw(const engine::World& world, const Annotators& annotators);
  // The scene as last drawn (before the panels), read back from the frame.
  const Image& lastFrame() const { return lastFrame_; }
  // The whole window as last drawn, panels included.
  const Image& lastWindow() const { return lastWindow_; }
  void KeepFrames(bool keep) { keepFrames_ = keep; }

  glm::ivec2 frameBufferSize() const;
  // Where the scene is drawn (x, y from the top left, width, height): between the panels'
  // columns at the window's sides, or the whole window without panels.
  glm::ivec4 sceneArea() const;
  OrbitCamera camera;

 private:
  struct State;
  explicit ViewerWindow(std::unique_ptr<State> state);
  void DrawPanels(const engine::World& world, const Annotators& annotators);
  void DrawFramePanel(const engine::World& world);
  void DrawInfoPanel(const engine::World& world, const InfoPanel& panel);
  int ColumnWidth(glm::ivec2 size) const;
  void FollowMouse();
  void Render(const engine::World& world, const Annotators& annotators);

  std::unique_ptr<State> state_;
  Image lastFrame_;
  Image lastWindow_;
  bool keepFrames_ = false;
};

}  // namespace viewer

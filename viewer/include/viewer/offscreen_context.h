// An OpenGL context without a window: Mesa's surfaceless EGL platform, drawing into a frame
// buffer object. Needs no display server.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "viewer/image.h"

namespace viewer {

class OffscreenContext {
 public:
  // Null (and `error` set) when no such context can be had.
  static std::unique_ptr<OffscreenContext> Create(glm::ivec2 size, std::string* error = nullptr);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  void MakeCurrent();  // binds the context and its frame buffer on this thread
  glm::ivec2 size() const { return size_; }
  Image Read() const;  // the frame buffer as drawn so far

 private:
  struct Handles;
  OffscreenContext(glm::ivec2 size, std::unique_ptr<Handles> handles);
  glm::ivec2 size_;
  std::unique_ptr<Handles> handles_;
};

// The current frame buffer's pixels (window or off-screen).
Image ReadFrameBuffer(glm::ivec2 size);

}  // namespace viewer

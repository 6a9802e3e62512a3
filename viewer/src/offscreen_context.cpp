/*
 * Makes an OpenGL context that needs no window, with its own frame buffer to draw into, and reads
 * finished pictures back from it. Creation goes from display to configuration, context and frame
 * buffer, and each failure undoes the earlier steps before returning null. Drawing then follows
 * the order MakeCurrent, draw, Read. The pixel reading is a free function too, so it works on
 * whatever frame buffer is bound.
 */
#include "viewer/offscreen_context.h"

#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace viewer {

// Keeps the EGL and OpenGL types out of the class's public face. It has no destructor of its own:
// releasing is up to Create on failure and to OffscreenContext afterwards.
struct OffscreenContext::Handles {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint frameBuffer = 0, color = 0, depth = 0;
};

namespace {

// Returns false so that a caller can report and leave in one statement; a null error pointer drops
// the message.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

bool OpenDisplay(EGLDisplay& display, std::string* error) {
  // An extension function has to be looked up at run time, and the lookup can give null.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return Fail(error, "EGL has no platform displays");
  display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) == EGL_FALSE) {
    // Resetting the handle keeps a display that failed to initialise from looking usable.
    display = EGL_NO_DISPLAY;
    return Fail(error, "no surfaceless EGL display (Mesa's EGL is needed)");
  }
  return true;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(glm::ivec2 size, std::string* error) {
  auto h = std::make_unique<Handles>();
  if (size.x <= 0 || size.y <= 0) {
    Fail(error, "picture size must be positive");
    return nullptr;
  }
  if (!OpenDisplay(h->display, error)) return nullptr;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The API must be bound before the context is created, because EGL creates contexts for the
  // currently bound API. eglChooseConfig can succeed with no match, hence the separate test of the
  // count.
  if (eglBindAPI(EGL_OPENGL_API) == EGL_FALSE ||
      eglChooseConfig(h->display, configAttributes, &config, 1, &count) == EGL_FALSE || count < 1) {
    eglTerminate(h->display);
    Fail(error, "no EGL configuration for desktop OpenGL");
    return nullptr;
  }
  h->context = eglCreateContext(h->display, config, EGL_NO_CONTEXT, nullptr);
  // With no surface there is no default frame buffer to draw into, which is why the render buffers
  // below are needed.
  if (h->context == EGL_NO_CONTEXT ||
      eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, h->context) == EGL_FALSE) {
    if (h->context != EGL_NO_CONTEXT) eglDestroyContext(h->display, h->context);
    eglTerminate(h->display);
    Fail(error, "cannot make a surfaceless OpenGL context current");
    return nullptr;
  }
  glGenFramebuffers(1, &h->frameBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, h->frameBuffer);
  glGenRenderbuffers(1, &h->color);
  glBindRenderbuffer(GL_RENDERBUFFER, h->color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, h->color);
  glGenRenderbuffers(1, &h->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, h->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, h->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Destroying the context also frees the frame buffer and render buffers made in it, so they
    // aren't deleted one by one here.
    eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(h->display, h->context);
    eglTerminate(h->display);
    Fail(error, "the off-screen frame buffer is incomplete");
    return nullptr;
  }
  return std::unique_ptr<OffscreenContext>(new OffscreenContext(size, std::move(h)));
}

OffscreenContext::OffscreenContext(glm::ivec2 size, std::unique_ptr<Handles> handles)
    : size_(size), handles_(std::move(handles)) {}

OffscreenContext::~OffscreenContext() {
  // OpenGL deletes names in the current context, so this one must be current first; it is released
  // again before being destroyed.
  MakeCurrent();
  glDeleteRenderbuffers(1, &handles_->depth);
  glDeleteRenderbuffers(1, &handles_->color);
  glDeleteFramebuffers(1, &handles_->frameBuffer);
  eglMakeCurrent(handles_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(handles_->display, handles_->context);
  eglTerminate(handles_->display);
}

// Sets the frame buffer and viewport as well as the context, so drawing may start right after this
// call even if another context was in use.
void OffscreenContext::MakeCurrent() {
  eglMakeCurrent(handles_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, handles_->context);
  glBindFramebuffer(GL_FRAMEBUFFER, handles_->frameBuffer);
  glViewport(0, 0, size_.x, size_.y);
}

Image OffscreenContext::Read() const {
  return ReadFrameBuffer(size_);
}

// Reads from the frame buffer bound in the current context, so it must be called after drawing and
// before anything else is bound.
Image ReadFrameBuffer(glm::ivec2 size) {
  Image image;
  image.width = size.x;
  image.height = size.y;
  image.rgb.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 3);
  // By default OpenGL pads rows to four bytes. A row of 5 pixels has 15 bytes and would take 16,
  // overrunning the tightly packed buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
  // OpenGL's rows start at the bottom; pictures start at the top.
  const size_t row = static_cast<size_t>(size.x) * 3;
  // Swaps rows from the outside in, up to the middle: with height 5, rows 0 and 4 and rows 1 and 3
  // change places and row 2 stays.
  for (int y = 0; y < size.y / 2; ++y) {
    std::swap_ranges(image.rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
                     image.rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     image.rgb.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row));
  }
  return image;
}

}  // namespace viewer

/*
 * Shows a running World in a desktop window, with ImGui panels beside the scene, and feeds the
 * window's keyboard back to the engine. Create brings up GLFW, the OpenGL context and ImGui in
 * that order, and the destructor takes them down in reverse. Step polls events, moves the camera,
 * runs one engine frame and then draws; Draw does the same without advancing the World. Both end
 * in Render, which draws the scene into the middle area, the panels over the two side columns, and
 * swaps the buffers. The camera, the wheel movement and the timing histories carry over from one
 * call to the next.
 */
#include "viewer/viewer_window.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <deque>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/input.h"
#include "viewer/offscreen_context.h"
#include "viewer/scene_renderer.h"

namespace viewer {

namespace {

using Clock = std::chrono::steady_clock;

// The keyboard as the World's input source, read when the engine samples its input.
class WindowInput : public engine::InputSource {
 public:
  explicit WindowInput(GLFWwindow* window) : window_(window) {}
  // Clearing comes first, so every key reads as released while an ImGui field is taking the typing
  // or after the window is gone; a key held at that moment does not stick.
  void Sample(engine::InputState& state, double) override {
    state.keys.reset();
    if (window_ == nullptr || ImGui::GetIO().WantCaptureKeyboard) return;
    // Letters and digits are paired by offset, which needs both enumerations to run without gaps:
    // i = 2 pairs kA + 2 with GLFW_KEY_C. Keys without such a run are listed one by one below.
    for (int i = 0; i < 26; ++i) Set(state, static_cast<int>(engine::Key::kA) + i, GLFW_KEY_A + i);
    for (int i = 0; i < 10; ++i) {
      Set(state, static_cast<int>(engine::Key::kAlpha0) + i, GLFW_KEY_0 + i);
      Set(state, static_cast<int>(engine::Key::kKeypad0) + i, GLFW_KEY_KP_0 + i);
    }
    const std::pair<engine::Key, int> others[] = {{engine::Key::kBackspace, GLFW_KEY_BACKSPACE},
                                                  {engine::Key::kReturn, GLFW_KEY_ENTER},
                                                  {engine::Key::kEscape, GLFW_KEY_ESCAPE},
                                                  {engine::Key::kSpace, GLFW_KEY_SPACE},
                                                  {engine::Key::kTab, GLFW_KEY_TAB},
                                                  {engine::Key::kLeftArrow, GLFW_KEY_LEFT},
                                                  {engine::Key::kRightArrow, GLFW_KEY_RIGHT},
                                                  {engine::Key::kUpArrow, GLFW_KEY_UP},
                                                  {engine::Key::kDownArrow, GLFW_KEY_DOWN}};
    for (const auto& [key, glfwKey] : others) Set(state, static_cast<int>(key), glfwKey);
  }
  // The World shares ownership of this source and may sample it after the window is destroyed;
  // with a null window Sample stops before it calls GLFW.
  void Detach() { window_ = nullptr; }

 private:
  void Set(engine::InputState& state, int key, int glfwKey) {
    state.keys.set(static_cast<size_t>(key), glfwGetKey(window_, glfwKey) == GLFW_PRESS);
  }
  GLFWwindow* window_;
};

}  // namespace

struct ViewerWindow::State {
  GLFWwindow* window = nullptr;
  ViewerOptions options;
  std::shared_ptr<WindowInput> input;
  // Holds a real time only once `stepped` is true.
  Clock::time_point lastStep{};
  bool stepped = false;
  // Wheel movement added up by the scroll callback during event polling, until FollowMouse uses it
  // and sets it back to zero.
  double scroll = 0;
  // True from a press outside the panels until the button is released.
  bool dragging = false;
  double lastX = 0, lastY = 0;
  std::deque<float> frameMs, drawMs;  // the last few seconds, oldest first
  std::unique_ptr<SceneRenderer> renderer = std::make_unique<SceneRenderer>();
};

std::unique_ptr<ViewerWindow> ViewerWindow::Create(const ViewerOptions& options,
                                                   std::string* error) {
  // GLFW's own messages are dropped; the caller learns of a failure from the null result and
  // `error`.
  glfwSetErrorCallback([](int, const char*) {});
  if (glfwInit() == GLFW_FALSE) {
    if (error) *error = "no window system (GLFW could not start; is DISPLAY set?)";
    return nullptr;
  }
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  GLFWwindow* window =
      glfwCreateWindow(options.size.x, options.size.y, options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) {
    // GLFW did start here, so it has to be shut down again; the failure above has nothing to undo.
    glfwTerminate();
    if (error) *error = "no window with an OpenGL context could be opened";
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  // Asks for swaps that do not wait for the display's refresh, so that waiting does not count as
  // drawing time and the caller sets the pace.
  glfwSwapInterval(0);
  auto state = std::make_unique<State>();
  state->window = window;
  state->options = options;
  // The callback gets a raw pointer to the State. It stays valid when the unique_ptr is moved into
  // the ViewerWindow, because the State itself does not move.
  glfwSetWindowUserPointer(window, state.get());
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double dy) {
    static_cast<State*>(glfwGetWindowUserPointer(w))->scroll += dy;
  });
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no layout file left behind
  ImGui::StyleColorsDark();
  ImGui_ImplGlfw_InitForOpenGL(window, true);  // chains to the scroll callback above
  ImGui_ImplOpenGL3_Init("#version 130");
  state->input = std::make_shared<WindowInput>(window);
  return std::unique_ptr<ViewerWindow>(new ViewerWindow(std::move(state)));
}

ViewerWindow::ViewerWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

ViewerWindow::~ViewerWindow() {
  // The order matters: input lets go of the window first, then the renderer and ImGui's OpenGL
  // backend free their resources while the context is current, and only then do the window and
  // GLFW go.
  state_->input->Detach();
  glfwMakeContextCurrent(state_->window);
  state_->renderer.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(state_->window);
  glfwTerminate();
}

void ViewerWindow::Attach(engine::World& world) {
  world.SetInputSource(state_->input);
}

glm::ivec2 ViewerWindow::frameBufferSize() const {
  // Measured in pixels, which on a scaled display can differ from the window size asked for in
  // Create.
  glm::ivec2 size;
  glfwGetFramebufferSize(state_->window, &size.x, &size.y);
  return size;
}

void ViewerWindow::FollowMouse() {
  State& s = *state_;
  // The camera follows the mouse unless a panel has it.
  const ImGuiIO& io = ImGui::GetIO();
  double x = 0, y = 0;
  glfwGetCursorPos(s.window, &x, &y);
  const bool held = glfwGetMouseButton(s.window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
  // A press over a panel starts no orbit, but one begun on the scene goes on when the cursor
  // crosses a panel. Without panels no ImGui frame is begun, so the mouse is not claimed.
  if (held && (s.dragging || !io.WantCaptureMouse)) {
    // The first call of a drag only marks it. Later ones pass on the movement since the previous
    // call: 50 pixels to the right become 20.
    if (s.dragging)
      camera.Orbit(static_cast<float>(x - s.lastX) * 0.4f, static_cast<float>(y - s.lastY) * 0.4f);
    s.dragging = true;
  } else {
    s.dragging = false;
  }
  s.lastX = x;
  s.lastY = y;
  if (s.scroll != 0 && !io.WantCaptureMouse) camera.Zoom(static_cast<float>(s.scroll));
  // Cleared even when a panel had the mouse, so scrolling a panel does not zoom the camera later.
  s.scroll = 0;
}

void ViewerWindow::Render(const engine::World& world, const Annotators& annotators) {
  State& s = *state_;
  const glm::ivec2 size = frameBufferSize();
  // The columns' ground, so that nothing of an earlier frame shows under the panels.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glClearColor(kBackground.r * 0.7f, kBackground.g * 0.7f, kBackground.b * 0.7f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawOptions options;
  options.colliders = s.options.colliders;
  options.area = sceneArea();
  s.renderer->Draw(world, camera, size, annotators, options);
  // The picture is read twice, before and after the panels, so lastFrame_ has the scene alone and
  // lastWindow_ everything. Both reads precede the swap, which leaves the back buffer undefined.
  if (keepFrames_) lastFrame_ = ReadFrameBuffer(size);
  if (s.options.panels) DrawPanels(world, annotators);
  if (keepFrames_) lastWindow_ = ReadFrameBuffer(size);
  glfwSwapBuffers(s.window);
}

namespace {

// Drops the oldest values beyond 300, about 3.3 seconds at 90 frames a second.
void PushHistory(std::deque<float>& history, float ms) {
  history.push_back(ms);
  while (history.size() > 300) history.pop_front();
}

}  // namespace

bool ViewerWindow::Step(engine::World& world, const Annotators& annotators, float dt) {
  State& s = *state_;
  glfwPollEvents();
  // Closing the window ends the call before the World advances or anything is drawn.
  if (glfwWindowShouldClose(s.window)) return false;
  glfwMakeContextCurrent(s.window);
  FollowMouse();

  // The engine frame, then the drawing: nothing of the drawing runs inside the frame.
  const Clock::time_point now = Clock::now();
  // A `dt` of zero or less asks for the measured time since the previous Step, or 1/90 s on the
  // first. The clamp keeps a stall from becoming one huge step: after 2 s the World advances by
  // 0.1 s.
  if (dt <= 0.0f) {
    dt = s.stepped ? std::chrono::duration<float>(now - s.lastStep).count() : 1.0f / 90.0f;
    dt = std::clamp(dt, 1e-4f, 0.1f);
  }
  s.lastStep = now;
  s.stepped = true;
  const Clock::time_point frameStart = Clock::now();
  // Set before the frame, so that the engine works with the size that is about to be drawn.
  world.SetScreenSize(glm::vec2(frameBufferSize()));
  world.Frame(dt);
  const Clock::time_point drawStart = Clock::now();
  Render(world, annotators);
  PushHistory(s.frameMs, std::chrono::duration<float, std::milli>(drawStart - frameStart).count());
  PushHistory(s.drawMs, std::chrono::duration<float, std::milli>(Clock::now() - drawStart).count());
  return true;
}

bool ViewerWindow::Draw(const engine::World& world, const Annotators& annotators) {
  State& s = *state_;
  glfwPollEvents();
  if (glfwWindowShouldClose(s.window)) return false;
  glfwMakeContextCurrent(s.window);
  FollowMouse();
  const Clock::time_point drawStart = Clock::now();
  Render(world, annotators);
  // Only the drawing history grows here, and lastStep stays as it was, since no engine frame ran.
  PushHistory(s.drawMs, std::chrono::duration<float, std::milli>(Clock::now() - drawStart).count());
  return true;
}

int ViewerWindow::ColumnWidth(glm::ivec2 size) const {
  if (!state_->options.panels) return 0;
  // Three thirteenths of the width within limits: 1300 pixels give 300, 800 give 200 instead of
  // 184, and 1920 give 340 instead of 443.
  return std::clamp(size.x * 3 / 13, 200, 340);
}

glm::ivec4 ViewerWindow::sceneArea() const {
  const glm::ivec2 size = frameBufferSize();
  const int column = ColumnWidth(size);
  // Holds x, y, width and height. The width stays at least 1 when the columns take up more than
  // the window: 300 - 2 * 200 would be -100.
  return {column, 0, std::max(1, size.x - 2 * column), size.y};
}

void ViewerWindow::DrawFramePanel(const engine::World& world) {
  State& s = *state_;
  if (!ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) return;
  ImGui::Text("scene \"%s\", time %.2f s", world.activeSceneName().c_str(),
              world.time().sinceStart());
  // Copied because PlotLines needs contiguous values, which a deque does not offer. In the plots,
  // 0 fixes the lower end and FLT_MAX lets ImGui fit the upper one.
  const std::vector<float> frames(s.frameMs.begin(), s.frameMs.end());
  const std::vector<float> draws(s.drawMs.begin(), s.drawMs.end());
  // The engine frame is measured only where the window steps the World itself.
  if (!frames.empty()) {
    ImGui::Text("engine frame %.2f ms", frames.back());
    ImGui::PlotLines("engine ms", frames.data(), static_cast<int>(frames.size()), 0, nullptr, 0.0f,
                     FLT_MAX, ImVec2(0, 40));
  }
  if (!draws.empty()) {
    ImGui::Text("drawing %.2f ms", draws.back());
    ImGui::PlotLines("drawing ms", draws.data(), static_cast<int>(draws.size()), 0, nullptr, 0.0f,
                     FLT_MAX, ImVec2(0, 40));
  }
  ImGui::TextDisabled("drag: orbit, wheel: zoom");
}

void ViewerWindow::DrawInfoPanel(const engine::World& world, const InfoPanel& panel) {
  // ImGui identifies widgets by label; the title in the ID stack keeps the "filter" fields of
  // different panels apart.
  ImGui::PushID(panel.title.c_str());
  if (ImGui::CollapsingHeader(panel.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    if (panel.filter) {
      char text[128];
      // The field edits a fixed buffer, so a longer filter shows its first 127 characters. The
      // panel's own string changes only when the user edits the field.
      const size_t n = std::min(panel.filter->size(), sizeof text - 1);
      panel.filter->copy(text, n);
      text[n] = '\0';
      ImGui::SetNextItemWidth(180);
      if (ImGui::InputText("filter", text, sizeof text)) *panel.filter = text;
    }
    // Asked for only while the panel is unfolded, and after the filter field, so an edit is stored
    // before the lines are made.
    if (panel.lines) {
      for (const std::string& line : panel.lines(world)) ImGui::TextUnformatted(line.c_str());
    }
    if (panel.plots) {
      for (const Plot& plot : panel.plots(world)) {
        const int count = static_cast<int>(plot.values.size());
        if (plot.bars) {
          ImGui::PlotHistogram(plot.label.c_str(), plot.values.data(), count, 0, nullptr, 0.0f,
                               FLT_MAX, ImVec2(200, 40));
        } else {
          ImGui::PlotLines(plot.label.c_str(), plot.values.data(), count, 0, nullptr, 0.0f, FLT_MAX,
                           ImVec2(200, 40));
        }
      }
    }
  }
  ImGui::PopID();
}

void ViewerWindow::DrawPanels(const engine::World& world, const Annotators& annotators) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();

  // Two columns docked at the window's sides, the scene drawn between them (sceneArea): the
  // frame times and the later panels on the left, the first panels on the right, each panel a
  // header that folds away.
  const glm::ivec2 size = frameBufferSize();
  const int column = ColumnWidth(size);
  // With 5 panels the split is 3: panels 0 to 2 go right, 3 and 4 go left under the frame times.
  // An odd one out goes right.
  const size_t split = (annotators.panels.size() + 1) / 2;
  const ImGuiWindowFlags docked = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                  ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar |
                                  ImGuiWindowFlags_HorizontalScrollbar |
                                  ImGuiWindowFlags_NoSavedSettings;
  for (const bool left : {true, false}) {
    ImGui::SetNextWindowPos(ImVec2(left ? 0.0f : static_cast<float>(size.x - column), 0.0f),
                            ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(column), static_cast<float>(size.y)),
                             ImGuiCond_Always);
    ImGui::Begin(left ? "##left panels" : "##right panels", nullptr, docked);
    if (left) DrawFramePanel(world);
    const size_t from = left ? split : 0, to = left ? annotators.panels.size() : split;
    for (size_t i = from; i < to; ++i) DrawInfoPanel(world, annotators.panels[i]);
    // ImGui requires End after each Begin, whatever Begin returned.
    ImGui::End();
  }

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace viewer

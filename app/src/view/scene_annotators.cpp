#include "scene_annotators.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/cli/glove_monitor.h"
#include "app/scenarios/calibration_scenario.h"
#include "engine/game_object.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "hand_shape.h"
#include "vr_menu/gaze/reticle.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

namespace {

constexpr engine::Color kGazeColor{0.95f, 0.95f, 0.3f, 1.0f};
constexpr engine::Color kTrackColor{0.85f, 0.88f, 0.92f, 1.0f};

// A progress bar is scaled along X by its fraction about its centre: its full length as an
// outlined track, what is done filled in solid.
void AddProgressBar(const engine::Transform& bar, viewer::DrawList& list) {
  const glm::mat4 parent =
      bar.parent() != nullptr ? bar.parent()->localToWorldMatrix() : glm::mat4(1.0f);
  const glm::vec3 scale = bar.localScale();
  const glm::mat4 full = parent * glm::translate(glm::mat4(1.0f), bar.localPosition()) *
                         glm::mat4_cast(bar.localRotation()) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, scale.y, scale.z));
  auto corners = [](const glm::mat4& m, float front) {
    std::vector<glm::vec3> c;
    for (const glm::vec2 s : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                              glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
      c.push_back(glm::vec3(m * glm::vec4(s, 0.0f, 1.0f)) + glm::vec3(m[2]) * front);
    return c;
  };
  // Towards the viewer (the menu faces -Z), a little in front of the panels.
  const std::vector<glm::vec3> track = corners(full, -0.004f);
  for (size_t i = 0; i < track.size(); ++i)
    list.AddLine(track[i], track[(i + 1) % track.size()], kTrackColor, 2.0f);
  if (scale.x <= 0.0f) return;
  const glm::vec3 normal = -glm::normalize(glm::vec3(full[2]));
  list.AddSlab(corners(bar.localToWorldMatrix(), -0.004f), normal, 0.004f, kProgressColor);
}

// Words of a name: "CloseMenuButton" reads "Close menu".
std::string Words(std::string name) {
  for (const char* suffix : {"Button", "Image"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
      name.erase(name.size() - s.size());
  }
  std::string words;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
        std::islower(static_cast<unsigned char>(name[i - 1]))) {
      words += ' ';
      words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      words += c;
    }
  }
  return words;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void AddHand(const KOVA::HandRig& rig, const engine::Color& color, viewer::DrawList& list) {
  // From the wrist on (the forearm bone would reach back to the elbow).
  AddSolidHand(rig, color, list);
}

std::vector<std::string> MenuLines(const CalibrationScene& scene) {
  // The menu stands for a loaded scene and is tested before the scene is read any further.
  if (!scene.menu) return {"no scene"};
  const SceneView view = SceneView::Read(scene);
  char progress[96];
  std::snprintf(progress, sizeof progress, "progress  V %d %%  B %d %%  P %d %%", view.progress[0],
                view.progress[1], view.progress[2]);
  // Empty texts and a countdown of 0 or less show as a dash, so these rows keep their places. The
  // ring's percentage is cut, not rounded: a fill of 0.756 shows as 75 %.
  std::vector<std::string> lines = {
      "menu page  " + view.menuPage,
      "calibration panel  " + (view.calibrationPanel.empty() ? "-" : view.calibrationPanel),
      progress,
      "countdown  " + (view.countdownDigit > 0 ? std::to_string(view.countdownDigit) : "-"),
      "gaze on  " + (view.gazedButton.empty() ? "-" : view.gazedButton),
      "ring  " + std::to_string(static_cast<int>(view.ringFill * 100)) + " %",
  };
  // This row comes last, so its appearing does not shift the others.
  if (!view.saveOutcome.empty()) lines.push_back("save  " + view.saveOutcome);
  return lines;
}

std::vector<std::string> GloveLines() {
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  if (manager == nullptr) return {"no glove session"};
  // Of five lines the middle three are kept. Two or fewer stay as they are, since cutting both
  // ends would leave nothing.
  std::vector<std::string> lines =
      FormatGloveMonitor(TakeGloveMonitorSnapshot(*manager, 0.0, std::nullopt, {}));
  // The monitor's title and legend say nothing the panel's title does not.
  if (lines.size() > 2) lines = std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
  return lines;
}

}  // namespace

viewer::PanelText CalibrationPanelText(const engine::GameObject& panel, const std::string& image) {
  // The countdown shows its digit's sprite: the digit, large.
  if (image.size() == 10 && image.compare(0, 9, "CountDown") == 0 && std::isdigit(image[9]))
    return {image.substr(9), true};
  static const std::map<std::string, std::string> kImages = {
      {"VPoseImage", "V-pose"},
      {"BPoseImage", "B-pose"},
      {"PPoseImage", "P-pose"},
      {"WarningImage", "Weak magnetic or battery values"},
      {"FinishImage", "Calibration finished"},
      {"HomeButton", "Home"},
      {"HomeButtonDisabled", "Home"},
      {"ProgressBar", ""},  // drawn as its fill
      {"MenuFrame", ""},    // the frame around every page
      {"StatusBackground", ""},
  };
  if (auto it = kImages.find(image); it != kImages.end()) return {it->second};
  // A gaze button shows its own name as its image: what it does, in words.
  const std::string& name = panel.name();
  if (EndsWith(name, "StartButton")) return {"Start"};
  if (EndsWith(name, "HomeButton")) return {"Home"};
  static const std::map<std::string, std::string> kButtons = {
      {"WarningContinueButton", "Continue"},
      {"FinishAgainButton", "Again"},
      {"CloseMenuButton", "Close"},
      {"FinishSaveAgainButton", "Save again"},
  };
  if (auto it = kButtons.find(name); it != kButtons.end()) return {it->second};
  return {Words(image)};
}

viewer::OrbitCamera FrameMenu(const CalibrationScene& scene) {
  // What must show: the whole menu (its frame and the glove status above it), and below it
  // both hands with a hand's length around each wrist.
  std::vector<glm::vec3> shown;
  const engine::Transform* menu = scene.menu ? &scene.menu->transform() : nullptr;
  for (const char* part : {"MenuFrame", "StatusBackground"}) {
    const engine::Transform* panel = menu != nullptr ? menu->Find(part) : nullptr;
    if (panel == nullptr) continue;
    const glm::mat4& m = panel->localToWorldMatrix();
    for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                   glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
      shown.push_back(glm::vec3(m * glm::vec4(corner, 0.0f, 1.0f)));
  }
  if (shown.empty()) {
    const glm::vec3 centre = CalibrationSceneOptions{}.menuPosition;
    for (const float x : {-0.5f, 0.5f})
      for (const float y : {-0.35f, 0.35f}) shown.push_back(centre + glm::vec3(x, y, 0.0f));
  }
  for (const KOVA::HandRig* rig : {&scene.leftHand, &scene.rightHand}) {
    if (const engine::Transform* wrist = rig->bone(KOVA::Bones::Hand)) {
      for (const glm::vec3 d : {glm::vec3(-0.12f, -0.06f, 0.0f), glm::vec3(0.12f, 0.14f, 0.0f)})
        shown.push_back(wrist->position() + d);
    }
  }
  glm::vec3 low = shown.front(), high = shown.front();
  for (const glm::vec3& p : shown) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  viewer::OrbitCamera camera;
  // A little from the right and above, so that the fingers of hands held out towards the menu
  // show their bends rather than their ends.
  camera.yawDegrees = 192.0f;
  camera.pitchDegrees = 16.0f;
  camera.target = (low + high) * 0.5f;
  // Back off until every point lies inside the picture above the caption (its lowest 100 rows
  // of 720), keeping the points' span centred on what is left.
  const glm::ivec2 size(1280, 720);
  constexpr float kTop = 24.0f, kBottom = 600.0f, kSide = 24.0f;
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  for (camera.distance = 0.8f; camera.distance < 6.0f; camera.distance += 0.05f) {
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    for (int pass = 0; pass < 3; ++pass) {
      top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
      for (const glm::vec3& p : shown) {
        const glm::vec2 at = camera.Project(p, size);
        top = std::min(top, at.y), bottom = std::max(bottom, at.y);
        left = std::min(left, at.x), right = std::max(right, at.x);
      }
      // Rows to metres at the target's distance.
      const float metresPerRow = 2.0f * camera.distance * halfHeight / static_cast<float>(size.y);
      camera.target.y += ((kTop + kBottom) * 0.5f - (top + bottom) * 0.5f) * metresPerRow;
    }
    if (top >= kTop && bottom <= kBottom && left >= kSide && right <= size.x - kSide) break;
  }
  return camera;
}

viewer::Annotators MakeCalibrationAnnotators(std::shared_ptr<const CalibrationScene> scene) {
  viewer::Annotators annotators;
  annotators.panelTexts = CalibrationPanelText;
  annotators.scene.push_back([scene](const engine::World&, viewer::DrawList& list) {
    AddHand(scene->leftHand, kLeftHandColor, list);
    AddHand(scene->rightHand, kRightHandColor, list);
    for (const char* bar : {"VPoseProgress", "BPoseProgress", "PPoseProgress"}) {
      if (const engine::GameObject* o = scene->Object(bar); o && o->activeInHierarchy())
        AddProgressBar(o->transform(), list);
    }
    // The gaze: from the headset to the marker, which rests on what the gaze hits.
    const KOVA::VRInteraction::Reticle* reticle = scene->reticle.get();
    const engine::GameObject* camera = scene->camera.get();
    if (reticle && camera) {
      if (const engine::Transform* marker = reticle->ReticleTransform();
          marker && marker->gameObject().activeInHierarchy()) {
        list.AddLine(camera->transform().position(), marker->position(), kGazeColor, 1.5f);
        list.AddPoint(marker->position(), kGazeColor, 7.0f);
      }
    }
  });
  annotators.panels.push_back({"Gloves", [](const engine::World&) { return GloveLines(); }});
  annotators.panels.push_back(
      {"Menu and calibration", [scene](const engine::World&) { return MenuLines(*scene); }});
  return annotators;
}

}  // namespace kova_app

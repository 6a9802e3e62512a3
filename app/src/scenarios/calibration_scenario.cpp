/*
 * Reads the calibration scene and the gloves' shared status into one SceneView of plain values.
 * Read changes nothing in the scene and copes with absent objects, so it can be called at any
 * frame; callers compare successive views to see what changed.
 */
#include "app/scenarios/calibration_scenario.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/glove_state_names.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_eye_raycaster.h"
#include "vr_menu/gaze/vr_interactive_item.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

namespace {

// Gives the first item, in list order, whose own active flag is set, skipping empty references;
// the result is "" when there is none. Parents are not considered, so a caller that cares must
// check the hierarchy itself.
std::string ActiveName(const std::vector<engine::Ref<engine::GameObject>>& items) {
  for (const auto& item : items) {
    if (engine::GameObject* o = item.get(); o && o->activeSelf()) return o->name();
  }
  return "";
}

}  // namespace

SceneView SceneView::Read(const CalibrationScene& scene) {
  SceneView view;
  auto* menu = scene.menu.get();
  // A missing menu reads as "closed", like the Exit state; an open menu with no active page reads
  // as "".
  view.menuPage = !menu || menu->State() == KOVA::VRCalibration::MenuState::Exit
                      ? "closed"
                      : ActiveName(menu->m_StateItems);
  // A panel keeps its own active flag under a hidden parent, hence this check before ActiveName.
  if (auto* calibration = scene.calibration.get();
      calibration && calibration->gameObject().activeInHierarchy()) {
    view.calibrationPanel = ActiveName(calibration->m_StateItems);
  }
  if (engine::GameObject* countdown = scene.Object("CalibrationCountDown");
      countdown && countdown->activeInHierarchy()) {
    if (auto* renderer = countdown->GetComponent<engine::SpriteRenderer>()) {
      const std::string& sprite = renderer->sprite.name;
      // "CountDown" has 9 characters, so a length of 10 leaves one at index 9: "CountDown3" gives
      // '3' - '0' = 3.
      if (sprite.rfind("CountDown", 0) == 0 && sprite.size() == 10)
        view.countdownDigit = sprite[9] - '0';
    }
  }
  auto shown = [&scene](const char* name) {
    engine::GameObject* o = scene.Object(name);
    return o && o->activeInHierarchy();
  };
  view.saveOutcome = shown("FinishSaved") ? "saved" : shown("FinishSaveFailed") ? "failed" : "";
  const char* bars[3] = {"VPoseProgress", "BPoseProgress", "PPoseProgress"};
  for (int i = 0; i < 3; ++i) {
    if (engine::GameObject* bar = scene.Object(bars[i])) {
      // The bar's x scale is the fraction done, rounded to a whole percent: 0.756 gives 76, where
      // a plain cast would give 75. Hidden bars are read too.
      view.progress[i] = static_cast<int>(std::lround(bar->transform().localScale().x * 100.0f));
    }
  }
  if (engine::GameObject* ring = scene.Object("Ring"); ring && ring->activeInHierarchy()) {
    view.ringFill = scene.radial ? scene.radial->Fill() : 0.0f;
  }
  if (auto* eye = scene.eye.get()) {
    if (auto* item = eye->CurrentInteractible()) view.gazedButton = item->gameObject().name();
  }
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();
  std::ostringstream gloves;
  // Battery and magnetic state mean something only while the glove is there.
  auto glove = [&gloves](const char* side, bool available, KOVA::PowerLevel power,
                         KOVA::MagneticStatus magnetic) {
    gloves << side << " glove ";
    if (!available) {
      gloves << "not available";
      return;
    }
    gloves << "available, battery " << detail::LowerCase(detail::PowerLevelName(power))
           << ", magnetic " << detail::LowerCase(detail::MagneticStatusName(magnetic));
  };
  glove("left", status.IsLeftGloveAvailable(), status.LeftPower(), status.LeftMagneticStatus());
  gloves << "; ";
  glove("right", status.IsRightGloveAvailable(), status.RightPower(), status.RightMagneticStatus());
  // With neither glove there, this is "left glove not available; right glove not available".
  view.gloves = gloves.str();
  return view;
}

}  // namespace kova_app

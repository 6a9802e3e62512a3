/*
 * A click sends a strong or weak vibration, as isStrong selects, and holds the pressed look for 1
 * s. A click during that look sends an appended vibration instead. Nothing is sent while
 * panelScript refuses through isEnableVibrator.
 */
#include "vr_menu/buttons/vibrate_button.h"

#include "engine/world.h"
#include "vr_menu/buttons/vibrate_panel_script.h"

namespace KOVA::VRCalibration {

void VibrateButton::OnEnable() {
  ShowNormal();
}

void VibrateButton::OnDisable() {
  StopRoutine(std::string_view(kRoutineName));
  ShowNormal();
}

void VibrateButton::ShowNormal() {
  isVisibleClick = false;
  VisibleSprite();
}

void VibrateButton::VisibleSprite() {
  if (auto* image = imageButton.get()) image->sprite = isVisibleClick ? clickCommon : imageCommon;
}

void VibrateButton::ClickButton() {
  auto* gate = panelScript.get();
  if (!gate || !gate->isEnableVibrator()) return;
  auto* sender = vibratepanel.get();
  if (!isVisibleClick) {
    if (sender) isStrong ? sender->VibratorStrong(false) : sender->VibratorWeak(false);
    VisibleCd = 1.0f;
    isVisibleClick = true;
    VisibleSprite();
    StartRoutine(PressedLook(), kRoutineName);
  } else {
    if (sender) isStrong ? sender->VibratorStrong(true) : sender->VibratorWeak(true);
    // The running PressedLook picks up this value. It replaces the time left, so 0.8 s is cut to
    // 0.5 s and 0.2 s is stretched to 0.5 s.
    VisibleCd = 0.5f;
  }
}

engine::Routine VibrateButton::PressedLook() {
  while (VisibleCd > 0.0f) {
    VisibleCd -= world().deltaTime();
    isVisibleClick = true;
    co_await engine::NextFrame{};
  }
  ShowNormal();
}

}  // namespace KOVA::VRCalibration

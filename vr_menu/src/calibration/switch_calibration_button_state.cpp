/*
 * Makes a button usable or unusable as a whole: EnableButton changes its radial, collider and
 * picture together. Enabling this component applies IsEnableUse, and while enabled it listens for
 * the countdown's start event.
 */
#include "vr_menu/calibration/switch_calibration_button_state.h"

#include "engine/physics/collider.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_button.h"

namespace KOVA::VRCalibration {

void SwitchCalibrationButtonState::OnEnable() {
  EnableButton(IsEnableUse);
  if (auto* cd = m_CountDown.get()) {
    cd->OnCountDwonStart.Add(this, &SwitchCalibrationButtonState::HandleCountDownStart);
  }
}

void SwitchCalibrationButtonState::OnDisable() {
  if (auto* cd = m_CountDown.get()) {
    cd->OnCountDwonStart.Remove(this, &SwitchCalibrationButtonState::HandleCountDownStart);
  }
}

void SwitchCalibrationButtonState::EnableButton(bool value) {
  auto* button = m_Button.get();
  if (!button) return;
  if (auto* radial = button->GetSelectionRadial()) {
    value ? radial->Show() : radial->Hide();
  }
  if (auto* collider = button->gameObject().GetComponent<engine::Collider>()) {
    collider->SetEnabled(value);
  }
  // Style 0 is the usable look, style 1 the unusable one. If the entry is missing or empty, the
  // current picture stays.
  const size_t style = value ? 0 : 1;
  if (style < m_Styles.size() && m_Styles[style]) {
    // A UI image takes precedence; the sprite renderer is used only when there is none.
    if (auto* image = button->gameObject().GetComponent<engine::UIImage>()) {
      image->sprite = m_Styles[style];
    } else if (auto* sprite = button->gameObject().GetComponent<engine::SpriteRenderer>()) {
      sprite->sprite = m_Styles[style];
    }
  }
}

// Reads the live collider, so a change made elsewhere counts too. Without a button or a collider
// the answer is false.
bool SwitchCalibrationButtonState::IsUsable() const {
  auto* button = m_Button.get();
  if (!button) return false;
  auto* collider = button->gameObject().GetComponent<engine::Collider>();
  return collider && collider->enabled();
}

}  // namespace KOVA::VRCalibration

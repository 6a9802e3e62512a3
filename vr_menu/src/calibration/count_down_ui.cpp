#include "vr_menu/calibration/count_down_ui.h"

namespace KOVA::VRCalibration {

void CountDownUI::OnEnable() {
  OnCountDwonStart.Add(this, &CountDownUI::HandleCountDownStart);
  OnCountDownComplete.Add(this, &CountDownUI::HandleCountDownComplete);
  ShowSprite({});
}

void CountDownUI::OnDisable() {
  OnCountDwonStart.Remove(this, &CountDownUI::HandleCountDownStart);
  OnCountDownComplete.Remove(this, &CountDownUI::HandleCountDownComplete);
}

void CountDownUI::HandleCountDownStart() {
  // A restarted (or stopped and started again) countdown keeps one display routine, not one
  // more per start.
  if (m_Display) StopRoutine(m_Display);
  m_Display = StartRoutine(DisplayRoutine());
}

void CountDownUI::HandleCountDownComplete() {
  if (m_Display) StopRoutine(m_Display);
  m_Display = {};
  // The countdown has reached zero: no numeral, whichever routine ran first this frame.
  ShowSprite({});
}

void CountDownUI::ShowSprite(const engine::Sprite& sprite) {
  if (auto* renderer = m_SpriteRenderer.get()) renderer->sprite = sprite;
}

engine::Routine CountDownUI::DisplayRoutine() {
  for (;;) {
    const int t = timerInt;
    if (t >= 1 && t <= static_cast<int>(m_Sprites.size())) {
      ShowSprite(m_Sprites[static_cast<size_t>(t - 1)]);
    } else {
      ShowSprite({});
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace KOVA::VRCalibration

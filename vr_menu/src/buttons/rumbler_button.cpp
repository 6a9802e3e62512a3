/*
 * A first touch raises the normal click and shows the pressed sprite for 1 s, timed by
 * RumblerDown. While that look lasts, a later touch raises m_OnAppendClick instead, once
 * clickTimer has run out and set isClick again. Touches are ignored unless the vibrate panel
 * allows vibration.
 */
#include "vr_menu/buttons/rumbler_button.h"

#include "engine/world.h"
#include "vr_menu/buttons/vibrate_panel_script.h"

namespace KOVA::VRCalibration {

void RumblerButton::OnWake() {
  m_CoolDownf = 0.5f;
  isClick = true;
}

void RumblerButton::OnEnable() {
  m_IsCollDown = false;
  m_IsEnter = false;
  m_CoolDownf = 0.5f;
  ShowSprite(NoClickSprite);
  isClick = true;
}

void RumblerButton::OnTriggerBegin(engine::Collider& other) {
  if (!IsHandCollider(other)) return;
  auto* panel = mVibratePanelScript.get();
  if (!panel || !panel->isEnableVibrator() || m_IsEnter) return;
  if (!m_IsCollDown && isClick) {
    HandleTriggerEnter();
    rumblerCd = 1.0f;
    m_IsCollDown = true;
    clickTimer = m_CoolDownf;
    isClick = false;
    ShowSprite(ClickSprite);
    StartRoutine(RumblerDown(), kRoutineName);
  } else if (m_IsCollDown && isClick) {
    // The remaining time is set, not added to: a touch at 0.7 s, with 0.3 s left, makes the
    // pressed look end at about 1.2 s.
    rumblerCd = 0.5f;
    clickTimer = m_CoolDownf;
    m_OnAppendClick.Invoke();
    isClick = false;
  }
  // Set even when neither branch ran, so a touch that came too early counts only after the hand
  // leaves and enters again.
  m_IsEnter = true;
}

void RumblerButton::OnTriggerEnd(engine::Collider& other) {
  if (IsHandCollider(other)) m_IsEnter = false;
}

void RumblerButton::CoolDownComplete() {
  StopRoutine(std::string_view(kRoutineName));
  ShowSprite(NoClickSprite);
  m_IsCollDown = false;
  isClick = true;
}

void RumblerButton::ShowSprite(const engine::Sprite& sprite) {
  if (auto* image = mImage.get()) image->sprite = sprite;
}

engine::Routine RumblerButton::RumblerDown() {
  for (;;) {
    if (rumblerCd <= 0.0f) {
      CoolDownComplete();
      co_return;
    }
    const float dt = world().deltaTime();
    rumblerCd -= dt;
    clickTimer -= dt;
    if (clickTimer <= 0.0f) isClick = true;
    co_await engine::NextFrame{};
  }
}

}  // namespace KOVA::VRCalibration

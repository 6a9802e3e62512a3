/*
 * Shows a hint sprite for five seconds when the menu enters Exit, then hides it and switches on
 * the OpenButton object.
 */
#include "vr_menu/menus/close_state.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

void CloseState::OnEnable() {
  if (MenuStateMachine* menu = m_MenuSM.get())
    menu->OnStateEnter.Add(this, &CloseState::HandleStateEnter);
  // The hint starts hidden, since only an Exit entry shows it.
  SetHintVisible(false);
}

void CloseState::OnDisable() {
  if (MenuStateMachine* menu = m_MenuSM.get())
    menu->OnStateEnter.Remove(this, &CloseState::HandleStateEnter);
}

void CloseState::HandleStateEnter(MenuState state) {
  if (state != MenuState::Exit) return;
  SetHintVisible(true);
  StartRoutine(HideAfterDelay());
}

engine::Routine CloseState::HideAfterDelay() {
  co_await engine::WaitSeconds{5.0f};
  SetHintVisible(false);
  // Comes after the wait, so the open button is switched on as the hint goes.
  if (engine::GameObject* open = OpenButton.get()) open->SetActive(true);
}

void CloseState::SetHintVisible(bool value) {
  if (engine::SpriteRenderer* sprite = m_SpriteRenderer.get()) sprite->SetEnabled(value);
}

}  // namespace KOVA::VRCalibration

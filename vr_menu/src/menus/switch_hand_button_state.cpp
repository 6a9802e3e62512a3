/*
 * Follows the menu's state while enabled and sets isEnabled when the menu enters Exit; other
 * states leave the flag as it is.
 */
#include "vr_menu/menus/switch_hand_button_state.h"

namespace KOVA::VRCalibration {

void SwitchHandButtonState::OnEnable() {
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Add(this, &SwitchHandButtonState::HandleMenuStateEnter);
  }
}

void SwitchHandButtonState::OnDisable() {
  if (auto* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Remove(this, &SwitchHandButtonState::HandleMenuStateEnter);
  }
}

void SwitchHandButtonState::HandleMenuStateEnter(MenuState state) {
  if (state == MenuState::Exit) isEnabled = true;
}

}  // namespace KOVA::VRCalibration

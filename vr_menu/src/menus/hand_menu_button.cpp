/*
 * Toggles the menu: from a state other than Exit it closes, from Exit it opens on Main. Opening
 * needs both gloves available and both bound, or the press changes nothing; closing has no such
 * condition.
 */
#include "vr_menu/menus/hand_menu_button.h"

#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/status/kova_glove_status.h"
#include "menus/session_access.h"

namespace KOVA::VRCalibration {

void HandMenuButton::OnSelected() {
  MenuStateMachine* menu = m_MenuSM.get();
  if (!menu) return;
  if (menu->State() != MenuState::Exit) {
    menu->SetState(MenuState::Exit);
    return;
  }
  if (KOVA::KOVA_GloveStatus* status = detail::GloveStatus()) {
    if (detail::BothGlovesAvailable(*status) && KOVA::KOVA_BindInfoManager::IsLeftGloveBinded() &&
        KOVA::KOVA_BindInfoManager::IsRightGloveBinded()) {
      menu->SetState(MenuState::Main);
    }
    return;
  }
  menu->SetState(MenuState::Main);
}

}  // namespace KOVA::VRCalibration

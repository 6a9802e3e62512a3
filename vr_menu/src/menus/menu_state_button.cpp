/*
 * On selection, sets the menu to EnterState. OpenButton switches its own object off once an update
 * finds the menu outside Exit.
 */
#include "vr_menu/menus/menu_state_button.h"

#include "engine/game_object.h"

namespace KOVA::VRCalibration {

void MenuStateButton::OnSelected() {
  if (MenuStateMachine* menu = m_MenuSM.get()) menu->SetState(EnterState);
}

void OpenButton::OnUpdate() {
  MenuStateMachine* menu = m_MenuSM.get();
  if (menu && menu->State() != MenuState::Exit) gameObject().SetActive(false);
}

}  // namespace KOVA::VRCalibration

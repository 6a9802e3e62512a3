#include "vr_menu/menus/help_state_machine.h"

#include "menus/state_items.h"

namespace KOVA::VRCalibration {

void HelpStateMachine::OnEnable() {
  if (MenuStateMachine* menu = m_MenuSM.get())
    menu->OnStateEnter.Add(this, &HelpStateMachine::HandleMenuStateEnter);
  SetState(HelpState::Page_0);
}

void HelpStateMachine::OnDisable() {
  if (MenuStateMachine* menu = m_MenuSM.get()) {
    menu->OnStateEnter.Remove(this, &HelpStateMachine::HandleMenuStateEnter);
  }
}

void HelpStateMachine::SetState(HelpState value) {
  currentState = value;
  StateEnter(value);
}

void HelpStateMachine::StateEnter(HelpState state) {
  OnStateEnter.Invoke(state);
  detail::ShowOnlyStateItem(m_StateItems, static_cast<int>(state));
}

void HelpStateMachine::HandleMenuStateEnter(MenuState state) {
  // Only recorded: the pages stay as they are until the help page itself is switched off.
  currentState = state == MenuState::Help ? HelpState::Page_0 : HelpState::Exit;
}

}  // namespace KOVA::VRCalibration

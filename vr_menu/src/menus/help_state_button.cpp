/*
 * On selection, moves the help state machine to this button's EnterState.
 */
#include "vr_menu/menus/help_state_button.h"

namespace KOVA::VRCalibration {

void HelpStateButton::OnSelected() {
  if (HelpStateMachine* help = m_HelpSM.get()) help->SetState(EnterState);
}

}  // namespace KOVA::VRCalibration

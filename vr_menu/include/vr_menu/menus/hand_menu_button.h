#pragma once

#include "engine/ref.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

// Gaze button on the hand that closes the menu, or opens it when both gloves are available
// and bound.
class HandMenuButton : public KOVA::VRInteraction::VRSelectButton {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;

 protected:
  void OnSelected() override;  // toggles the menu
};

}  // namespace KOVA::VRCalibration

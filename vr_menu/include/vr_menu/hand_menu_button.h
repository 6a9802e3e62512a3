#pragma once

#include "engine/ref.h"
#include "vr_menu/menu_state_machine.h"
#include "vr_menu/vr_button.h"

namespace KOVA::VRCalibration {

// Gaze button on the hand that closes the menu, or opens it when both gloves are available
// and bound.
class HandMenuButton : public KOVA::VRInteraction::VRButton {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;

  void OnEnable() override;
  void OnDisable() override;
  void ClickButton() override;

 private:
  void HandleSelectionComplete();
  void ToggleMenu();
};

}  // namespace KOVA::VRCalibration

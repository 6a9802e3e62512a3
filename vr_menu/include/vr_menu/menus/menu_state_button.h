#pragma once

#include "engine/ref.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

// Gaze button that puts the menu into a fixed state.
class MenuStateButton : public KOVA::VRInteraction::VRSelectButton {
 public:
  MenuState EnterState = MenuState::Main;
  engine::Ref<MenuStateMachine> m_MenuSM;

 protected:
  void OnSelected() override;
};

// The button that reopens a closed menu; it hides itself whenever the menu is open.
class OpenButton : public MenuStateButton {
 public:
  void OnUpdate() override;
};

}  // namespace KOVA::VRCalibration

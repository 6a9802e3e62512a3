#pragma once

#include "engine/ref.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/menus/help_state_machine.h"

namespace KOVA::VRCalibration {

// Gaze button that switches the help page.
class HelpStateButton : public KOVA::VRInteraction::VRSelectButton {
 public:
  HelpState EnterState = HelpState::Page_0;
  engine::Ref<HelpStateMachine> m_HelpSM;

 protected:
  void OnSelected() override;
};

}  // namespace KOVA::VRCalibration

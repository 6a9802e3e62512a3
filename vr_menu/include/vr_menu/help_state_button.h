#pragma once

#include "engine/ref.h"
#include "vr_menu/help_state_machine.h"
#include "vr_menu/vr_button.h"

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

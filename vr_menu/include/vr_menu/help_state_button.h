#pragma once

#include "engine/ref.h"
#include "vr_menu/help_state_machine.h"
#include "vr_menu/vr_button.h"

namespace KOVA::VRCalibration {

// Gaze button that switches the help page.
class HelpStateButton : public KOVA::VRInteraction::VRButton {
 public:
  HelpState EnterState = HelpState::Page_0;
  engine::Ref<HelpStateMachine> m_HelpSM;

  void OnEnable() override;
  void OnDisable() override;
  void ClickButton() override;

 private:
  void HandleSelectionComplete();
};

}  // namespace KOVA::VRCalibration

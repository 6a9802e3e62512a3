#pragma once

#include "engine/ref.h"
#include "vr_menu/gaze/vr_button.h"

namespace KOVA::VRCalibration {

class CalibrationInstance;
class CalibrationStateMachine;
class CountDownUI;
class MenuStateMachine;
class SwitchCalibrationButtonState;

enum class CalibrationState : int32_t;

// Start button of a pose panel: starts the countdown after which the pose is calibrated.
class StartButton : public KOVA::VRInteraction::VRSelectButton {
 public:
  engine::Ref<CountDownUI> m_CountDownUI;
  engine::Ref<CalibrationStateMachine> m_CalibrationSM;
  engine::Ref<SwitchCalibrationButtonState> _HomeButton;   // re-enabled when a pose stalls
  engine::Ref<CalibrationInstance> m_CalibrationInstance;  // on the same object, taken at wake
  engine::Ref<MenuStateMachine> mMenuStateMachine;         // not read
  engine::Ref<CalibrationStateMachine> mCalibrationStateMachine;  // not read

  void OnWake() override;

  // Starts the countdown now and makes this button unselectable.
  void AutoCali();
  // Makes the home button usable, whatever the state.
  void SetHomeButton(CalibrationState state);

 protected:
  void OnSelected() override { StartCountDown(); }

 private:
  void StartCountDown();
};

}  // namespace KOVA::VRCalibration

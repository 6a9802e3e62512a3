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

// Start button of a pose panel: starts the countdown after which the pose is calibrated. It is
// unselectable from the moment its countdown starts (by itself or, for the pose that follows
// a completed one, automatically) until its panel opens again: a user looking at it while the
// countdown runs must not fill its ring and restart the countdown.
class StartButton : public KOVA::VRInteraction::VRSelectButton {
 public:
  engine::Ref<CountDownUI> m_CountDownUI;
  engine::Ref<CalibrationStateMachine> m_CalibrationSM;
  engine::Ref<SwitchCalibrationButtonState> _HomeButton;   // re-enabled when a pose stalls
  engine::Ref<CalibrationInstance> m_CalibrationInstance;  // on the same object, taken at wake
  engine::Ref<MenuStateMachine> mMenuStateMachine;         // not read
  engine::Ref<CalibrationStateMachine> mCalibrationStateMachine;  // not read

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts the countdown now and makes this button unselectable.
  void AutoCali();
  // Makes the home button usable, whatever the state.
  void SetHomeButton(CalibrationState state);

 protected:
  void OnSelected() override { StartCountDown(); }

 private:
  void StartCountDown();
  void HandleCountDownStart() { SetOwnColliderEnabled(false); }
};

}  // namespace KOVA::VRCalibration

#pragma once

#include "engine/callback_list.h"
#include "engine/ref.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/gaze/vr_button.h"

namespace KOVA::VRCalibration {

// Gaze button that puts the calibration page into a fixed state. Its m_OnClick is raised on
// every completed fill of its radial, gazed or not; the state changes only when gazed.
class CalibrationButton : public KOVA::VRInteraction::VRButton {
 public:
  using ClickEvent = engine::CallbackList<>;

  CalibrationState m_EnterState = CalibrationState::Warning;
  engine::Ref<CalibrationStateMachine> m_CalibrationSM;
  ClickEvent m_OnClick;

  ClickEvent& onClick() { return m_OnClick; }
  void SetonClick(ClickEvent value) { m_OnClick = std::move(value); }

  void OnEnable() override;
  void OnDisable() override;
  void ClickButton() override;

 protected:
  void HandleSelectionComplete();
};

}  // namespace KOVA::VRCalibration

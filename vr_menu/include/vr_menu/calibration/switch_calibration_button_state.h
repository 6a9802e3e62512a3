#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace KOVA::VRInteraction {
class VRButton;
}

namespace KOVA::VRCalibration {

class CountDownUI;

// Makes a calibration panel button usable or unusable. The button turns unusable whenever the
// panel's countdown starts, and stays so until something makes it usable again.
class SwitchCalibrationButtonState : public engine::Component {
 public:
  engine::Ref<KOVA::VRInteraction::VRButton> m_Button;
  engine::Ref<CountDownUI> m_CountDown;
  std::vector<engine::Sprite> m_Styles;  // [0] usable look, [1] unusable look
  bool IsEnableUse = true;               // usable when the panel opens

  void OnEnable() override;
  void OnDisable() override;

  void EnableButton(bool value);
  // Whether the button can be selected now (its collider is enabled).
  bool IsUsable() const;

 private:
  void HandleCountDownStart() { EnableButton(false); }
};

}  // namespace KOVA::VRCalibration

/*
 * On enable, adds a reset of imageRumbler1 to RumblerSprite1_1 to the base button; touches go
 * straight to Button_Base.
 */
#include "vr_menu/buttons/rumbler_v_button.h"

namespace KOVA::VRCalibration {

void RumblerVButton::OnEnable() {
  Button_Base::OnEnable();
  if (auto* image = imageRumbler1.get()) image->sprite = RumblerSprite1_1;
}

void RumblerVButton::OnTriggerBegin(engine::Collider& other) {
  Button_Base::OnTriggerBegin(other);
}

}  // namespace KOVA::VRCalibration

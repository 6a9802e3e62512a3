/*
 * Stores the flag and picks the help sprite that matches it.
 */
#include "vr_menu/menus/human_buttons.h"

namespace KOVA::VRCalibration {

void HumanButtons::IsVisible(bool v) {
  m_isVisible = v;
  if (auto* r = renderHelp.get()) r->sprite = v ? RumblerMenuSprite2 : RumblerMenuSprite1;
}

}  // namespace KOVA::VRCalibration

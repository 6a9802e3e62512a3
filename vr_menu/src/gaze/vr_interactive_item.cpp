/*
 * Passes gaze and input calls on as events. Over and Out store m_IsOver first, so listeners
 * already read the new state.
 */
#include "vr_menu/gaze/vr_interactive_item.h"

namespace KOVA::VRInteraction {

void VRInteractiveItem::Over() {
  m_IsOver = true;
  OnOver.Invoke();
}

void VRInteractiveItem::Out() {
  m_IsOver = false;
  OnOut.Invoke();
}

void VRInteractiveItem::Click() {
  OnClick.Invoke();
}
void VRInteractiveItem::DoubleClick() {
  OnDoubleClick.Invoke();
}
void VRInteractiveItem::Up() {
  OnUp.Invoke();
}
void VRInteractiveItem::Down() {
  OnDown.Invoke();
}

}  // namespace KOVA::VRInteraction

/*
 * Drops the listeners of the input events when the component is destroyed.
 */
#include "vr_menu/gaze/vr_input.h"

namespace KOVA::VRInteraction {

void VRInput::OnDestroy() {
  OnSwipe.Clear();
  OnClick.Clear();
  OnDown.Clear();
  OnUp.Clear();
  OnDoubleClick.Clear();
  OnCancel.Clear();
}

}  // namespace KOVA::VRInteraction

#include "vr_menu/gaze/vr_camera_ui.h"

namespace KOVA::VRInteraction {

void VRCameraUI::OnWake() {
  engine::Canvas* canvas = m_Canvas.get();
  if (!canvas) return;
  canvas->SetEnabled(true);
  canvas->sortingOrder = 32767;  // in front of every other canvas
  engine::Canvas::ForceUpdateCanvases();
}

}  // namespace KOVA::VRInteraction

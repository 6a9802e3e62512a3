#pragma once

#include "engine/canvas.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA::VRInteraction {

// Puts the camera's overlay canvas in front of every other canvas from the first frame on.
class VRCameraUI : public engine::Component {
 public:
  engine::Ref<engine::Canvas> m_Canvas;

  void OnWake() override;
};

}  // namespace KOVA::VRInteraction

#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_text.h"

namespace KOVA::VRInteraction {

// Smoothed frame-rate readout; the F key shows and hides it.
class VRFPSCounter : public engine::Component {
 public:
  static constexpr float k_SmoothingCoef = 0.1f;

  float m_DeltaTime = 0.0f;  // smoothed frame time, seconds
  engine::Ref<engine::UIText> m_Text;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace KOVA::VRInteraction

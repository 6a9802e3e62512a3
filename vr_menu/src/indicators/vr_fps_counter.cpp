/*
 * Shows a smoothed frame rate as text, which the F key switches on and off.
 */
#include "vr_menu/indicators/vr_fps_counter.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"

namespace KOVA::VRInteraction {

void VRFPSCounter::OnStart() {
  m_Text = gameObject().GetComponent<engine::UIText>();
}

void VRFPSCounter::OnUpdate() {
  // Moves the average by a fraction of the difference, so one slow frame does not make the number
  // jump.
  m_DeltaTime += (world().deltaTime() - m_DeltaTime) * k_SmoothingCoef;
  engine::UIText* text = m_Text.get();
  if (!text) return;
  // Guards the division; 0.016 seconds gives 62.5, shown as 62.
  if (m_DeltaTime > 0.0f) {
    const float fps = 1.0f / m_DeltaTime;
    text->text = std::to_string(static_cast<long long>(std::floor(fps))) + " fps";
  }
  if (world().input().GetKeyDown(engine::Key::kF)) text->SetEnabled(!text->enabled());
}

}  // namespace KOVA::VRInteraction

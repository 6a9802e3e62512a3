#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "vr_menu/calibration/count_down.h"

namespace KOVA::VRCalibration {

// A countdown that shows its whole seconds left as sprite numerals.
class CountDownUI : public CountDown {
 public:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  std::vector<engine::Sprite> m_Sprites;  // [0] one, [1] two, [2] three

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleCountDownStart();
  void HandleCountDownComplete();
  void ShowSprite(const engine::Sprite& sprite);
  engine::Routine DisplayRoutine();
  engine::RoutineHandle m_Display{};
};

}  // namespace KOVA::VRCalibration

#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

// Plays a sprite sequence once when enabled; the last sprite stays shown.
class MenuAnimator : public engine::Component {
 public:
  int m_FrameRate = 30;  // frames per second
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  std::vector<engine::Sprite> m_AnimSprites;
  int m_CurrentTextureIndex = 0;
  bool m_Playing = true;
  float m_FrameWait = 1.0f / 30.0f;  // seconds per sprite, set when the component wakes
  float m_Pause = 0.0f;              // kept for scene data; never read

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine PlayAnimation();
  engine::RoutineHandle m_PlayRoutine{};
};

}  // namespace KOVA::VRCalibration

/*
 * Plays a list of sprites once from the start at each enable and stays on the last one.
 */
#include "vr_menu/menus/menu_animator.h"

#include <limits>

#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

void MenuAnimator::OnWake() {
  // A frame rate of 0 waits for ever after the first sprite, as a rate of 0 frames per second
  // should.
  m_FrameWait = m_FrameRate != 0 ? 1.0f / static_cast<float>(m_FrameRate)
                                 : std::numeric_limits<float>::infinity();
}

void MenuAnimator::OnEnable() {
  m_CurrentTextureIndex = 0;
  m_Playing = true;
  m_PlayRoutine = StartRoutine(PlayAnimation());
}

void MenuAnimator::OnDisable() {
  m_Playing = false;
  // Clearing m_Playing alone would end the routine only after its wait. Enabled again before that,
  // the old routine would see true and run beside the new one.
  if (m_PlayRoutine) StopRoutine(m_PlayRoutine);
  m_PlayRoutine = {};
}

engine::Routine MenuAnimator::PlayAnimation() {
  while (m_Playing) {
    if (engine::SpriteRenderer* renderer = m_SpriteRenderer.get()) {
      if (m_CurrentTextureIndex < static_cast<int>(m_AnimSprites.size())) {
        renderer->sprite = m_AnimSprites[m_CurrentTextureIndex];
      }
      ++m_CurrentTextureIndex;
      // Checked before the wait: with 3 sprites the index reaches 3 right after the third is
      // shown. An empty list ends here on the first pass.
      if (m_CurrentTextureIndex >= static_cast<int>(m_AnimSprites.size())) {
        m_Playing = false;
        break;
      }
    }
    co_await engine::WaitSeconds{m_FrameWait};
  }
}

}  // namespace KOVA::VRCalibration

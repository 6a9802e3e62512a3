// Shows one sprite on an icon's renderer, if the renderer is still there.
#pragma once

#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

inline void ShowSprite(const engine::Ref<engine::SpriteRenderer>& renderer,
                       const engine::Sprite& s) {
  if (auto* r = renderer.get()) r->sprite = s;
}

}  // namespace KOVA::VRCalibration

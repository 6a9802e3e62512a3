#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

enum class MenuState : int32_t;

// Sprite of the hand-menu button: one look while the menu is hidden, another while shown.
class HumanButtons : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> renderHelp;
  engine::Sprite RumblerMenuSprite1;  // menu hidden
  engine::Sprite RumblerMenuSprite2;  // menu visible
  bool m_isVisible = false;  // kept in step with the menu for callers; nothing here reads it
  engine::Ref<engine::GameObject> colliderHelp;  // kept for scene data; never read
  MenuState mState{-1};                          // kept for scene data; never read

  void IsVisible(bool v);
};

}  // namespace KOVA::VRCalibration

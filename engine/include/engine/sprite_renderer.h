#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/sprite.h"

namespace engine {

// A sprite drawn in the scene, plain data; shown while enabled.
class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color = colors::kWhite;
};

}  // namespace engine

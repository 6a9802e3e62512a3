#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine {

// A UI image, plain data; shown while enabled.
class UIImage : public Component {
 public:
  enum class FillMethod { kNone, kHorizontal, kVertical, kRadial90, kRadial180, kRadial360 };

  Sprite sprite;
  Color color = colors::kWhite;
  Material material;
  FillMethod fillMethod = FillMethod::kNone;  // with fillAmount, what a picture shows
  // Visible fraction 0..1 (used when fillMethod is not kNone); values are clamped on write.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine

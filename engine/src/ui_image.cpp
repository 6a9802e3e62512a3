/*
 * Keeps a fill amount within 0 to 1, storing NaN as 0.
 */
#include "engine/ui_image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIImage::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine

/*
 * Tints the button's image while a pointer is on it and puts back the colour saved on wake.
 */
#include "interaction_sdk/ui/kova_ui_button.h"

#include "engine/ui_image.h"

namespace Kova_Interaction_Core {

void KovaUIButton::OnWake() {
  if (auto* image = GetComponent<engine::UIImage>()) original = image->material.color;
}

void KovaUIButton::SetImageColor(const engine::Color& color) {
  if (auto* image = GetComponent<engine::UIImage>()) image->material.color = color;
}

void KovaUIButton::PointIn(const RayPointParam&) {
  SetImageColor(stayColor);
}

void KovaUIButton::PointOut(const RayPointParam&) {
  SetImageColor(original);
}

// RayPoint drops its target right after this call, so its later RayPointOut reaches no button; the
// colour has to be restored here.
void KovaUIButton::PointComplete(const RayPointParam&) {
  SetImageColor(original);
}

}  // namespace Kova_Interaction_Core

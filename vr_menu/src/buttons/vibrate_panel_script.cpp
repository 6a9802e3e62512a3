/*
 * Keeps which of two vibrators the user has selected and turns a strong or weak request into one
 * queued device vibration. The selection is flipped by clicks, while availability is asked from
 * the glove state at each use. Buttons check isEnableVibrator first; the request then goes through
 * StrongTag or WeakTag to find its target and on to Send.
 */
#include "vr_menu/buttons/vibrate_panel_script.h"

#include "glove_sdk/device/kova_device.h"
#include "vr_menu/buttons/vibrate_button.h"
#include "vr_menu/indicators/kova_glove_state.h"

namespace KOVA::VRCalibration {

namespace {
void ShowSprite(const engine::Ref<engine::UIImage>& image, const engine::Sprite& sprite) {
  if (auto* i = image.get()) i->sprite = sprite;
}
}  // namespace

void VibratePanelScript::OnEnable() {
  ShowSprite(imageRumbler1, RumblerSprite1_1);
  ShowSprite(imageRumbler2, RumblerSprite2_1);
  IsRumbler1 = false;
  IsRumbler2 = false;
}

void VibratePanelScript::OnStart() {
  IsRumbler1 = false;
  IsRumbler2 = false;
}

void VibratePanelScript::OnUpdate() {
  // Both buttons have their sprite reapplied each frame from their own pressed flag.
  if (auto* b = mWeakButton.get()) b->VisibleSprite();
  if (auto* b = mStrongButton.get()) b->VisibleSprite();
}

void VibratePanelScript::ClickRumbler1() {
  // The sprite is picked from the flag before it flips: false shows RumblerSprite1_2 and then
  // becomes true, which means selected.
  ShowSprite(imageRumbler1, IsRumbler1 ? RumblerSprite1_1 : RumblerSprite1_2);
  IsRumbler1 = !IsRumbler1;
}

void VibratePanelScript::ClickRumbler2() {
  ShowSprite(imageRumbler2, IsRumbler2 ? RumblerSprite2_1 : RumblerSprite2_2);
  IsRumbler2 = !IsRumbler2;
}

bool VibratePanelScript::Available1() {
  auto* state = mstate.get();
  // Without a glove state the vibrator counts as unavailable.
  return state && state->IsRembler1Can();
}

bool VibratePanelScript::Available2() {
  auto* state = mstate.get();
  return state && state->IsRembler2Can();
}

bool VibratePanelScript::isEnableVibrator() {
  // Selection and availability must meet on the same vibrator: with only 1 selected and only 2
  // available the result is false.
  return (IsRumbler1 && Available1()) || (IsRumbler2 && Available2());
}

bool VibratePanelScript::isEnableClickRumbler1Button() {
  return Available1();
}
bool VibratePanelScript::isEnableClickRumbler2Button() {
  return Available2();
}

// Narrows the selection to what is available: both selected with only 2 available gives VT_2. An
// empty result means nothing is sent.
std::optional<VibratorTag> VibratePanelScript::StrongTag(bool selected1, bool selected2,
                                                         bool available1, bool available2) {
  if (selected1 && selected2) {
    if (available1 && available2) return VibratorTag::VT_All;
    if (available1) return VibratorTag::VT_1;
    if (available2) return VibratorTag::VT_2;
    return std::nullopt;
  }
  if (selected1 && available1) return VibratorTag::VT_1;
  if (selected2 && available2) return VibratorTag::VT_2;
  return std::nullopt;
}

// Works from the selection alone, so with both selected it gives VT_All whatever their
// availability.
std::optional<VibratorTag> VibratePanelScript::WeakTag(bool selected1, bool selected2) {
  if (selected1 && selected2) return VibratorTag::VT_All;
  if (selected1) return VibratorTag::VT_1;
  if (selected2) return VibratorTag::VT_2;
  return std::nullopt;
}

void VibratePanelScript::VibratorStrong(bool isAppend) {
  if (auto tag = StrongTag(IsRumbler1, IsRumbler2, Available1(), Available2())) {
    Send(*tag, VibratingLevel::VL_High, isAppend);
  }
}

void VibratePanelScript::VibratorWeak(bool isAppend) {
  if (auto tag = WeakTag(IsRumbler1, IsRumbler2)) Send(*tag, VibratingLevel::VL_Low, isAppend);
}

void VibratePanelScript::Send(VibratorTag tag, VibratingLevel level, bool isAppend) {
  VibrationParam param{};
  param.vibratorTag = tag;
  param.vibrationEffect.vibratingLevel = level;
  // An appended vibration differs from a first one only in its duration.
  param.vibrationEffect.duration = isAppend ? kAppendDuration : kDuration;
  param.vibrationEffect.times = 1;
  KOVA_Device::queuedFreeVibratorVibration(param);
}

}  // namespace KOVA::VRCalibration

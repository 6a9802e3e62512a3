#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "kova_glove.h"

namespace KOVA::VRCalibration {

class KOVAGloveState;
class VibrateButton;

// The vibration test page: select glove vibrator 1, 2 or both, then fire a strong or a weak
// vibration through the glove library.
class VibratePanelScript : public engine::Component {
 public:
  engine::Ref<engine::UIImage> imageRumbler1, imageRumbler2;
  engine::Sprite RumblerSprite1_1, RumblerSprite2_1;  // unselected looks
  engine::Sprite RumblerSprite1_2, RumblerSprite2_2;  // selected looks
  engine::Ref<VibrateButton> mWeakButton, mStrongButton;
  bool IsRumbler1 = false;
  bool IsRumbler2 = false;
  engine::Ref<KOVAGloveState> mstate;  // vibrator availability

  static constexpr uint32_t kDuration = 1000;       // first press
  static constexpr uint32_t kAppendDuration = 500;  // follow-up press

  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;

  void ClickRumbler1();
  void ClickRumbler2();
  void VibratorStrong(bool isAppend);
  void VibratorWeak(bool isAppend);
  // A selected vibrator is available.
  bool isEnableVibrator();
  // Vibrator 1 / 2 is available, so its selector can be used.
  bool isEnableClickRumbler1Button();
  bool isEnableClickRumbler2Button();

  // The vibrator tag for a strong (availability checked) or weak (selection only) vibration;
  // nullopt when nothing is to be sent.
  static std::optional<VibratorTag> StrongTag(bool selected1, bool selected2, bool available1,
                                              bool available2);
  static std::optional<VibratorTag> WeakTag(bool selected1, bool selected2);

 private:
  void Send(VibratorTag tag, VibratingLevel level, bool isAppend);
  bool Available1();
  bool Available2();
};

}  // namespace KOVA::VRCalibration

#pragma once

#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "vr_menu/buttons/button_base.h"

namespace KOVA::VRCalibration {

class VibratePanelScript;

// Touch button selecting a vibrator; its selector image shows the unselected look when enabled.
class RumblerVButton : public Button_Base {
 public:
  engine::Ref<engine::UIImage> imageRumbler1;
  engine::Sprite RumblerSprite1_1;                      // shown when enabled
  engine::Ref<VibratePanelScript> mVibratePanelScript;  // kept for scene data; never read
  int RumblerIndex = 1;                                 // kept for scene data; never read
  engine::Sprite RumblerSprite1_2;                      // kept for scene data; never read

  void OnEnable() override;
  void OnTriggerBegin(engine::Collider& other) override;
};

}  // namespace KOVA::VRCalibration

#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"

namespace KOVA::VRCalibration {

class VibratePanelScript;

// Fires one strong or weak vibration per click and shows a pressed look for one second;
// a click during the pressed look sends the shorter follow-up vibration and leaves half a
// second of pressed look.
class VibrateButton : public engine::Component {
 public:
  bool isStrong = false;
  engine::Ref<engine::UIImage> imageButton;
  engine::Sprite imageCommon;                    // normal look
  engine::Sprite clickCommon;                    // pressed look
  engine::Sprite NovisibleCommon;                // kept for scene data; never read
  engine::Ref<VibratePanelScript> vibratepanel;  // sends the vibration
  engine::Ref<VibratePanelScript> panelScript;   // says whether vibration is possible
  float VisibleCd = 1.0f;                        // seconds of pressed look left
  bool isVisibleClick = false;                   // pressed look shown

  static constexpr const char* kRoutineName = "RumblerDown";

  void OnEnable() override;
  void OnDisable() override;

  void ClickButton();
  // Shows the pressed or normal look; the panel calls it every frame.
  void VisibleSprite();

 private:
  void ShowNormal();
  engine::Routine PressedLook();
};

}  // namespace KOVA::VRCalibration

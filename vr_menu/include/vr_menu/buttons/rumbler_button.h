#pragma once

#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "vr_menu/buttons/button_base.h"

namespace KOVA::VRCalibration {

class VibratePanelScript;

// Touch button of the vibration test with a follow-up press: a first touch raises m_OnClick
// and starts a one-second pressed period; a touch at least m_CoolDownf later within that
// period raises m_OnAppendClick and leaves half a second of it. Touches count only while the
// panel can vibrate.
class RumblerButton : public Button_Base {
 public:
  ClickEvent m_OnAppendClick;
  engine::Ref<engine::UIImage> mImage;
  engine::Sprite ClickSprite, NoClickSprite;
  bool isStrong = false;  // kept for scene data; never read
  float rumblerCd = 0;    // seconds left in the pressed period
  float clickTimer = 0;   // seconds until a further touch is accepted
  bool isClick = true;    // a touch is accepted
  engine::Ref<VibratePanelScript> mVibratePanelScript;

  ClickEvent& onOnAppendlick() { return m_OnAppendClick; }
  void SetonOnAppendlick(ClickEvent value) { m_OnAppendClick = std::move(value); }

  void OnWake() override;
  void OnEnable() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;
  void CoolDownComplete() override;

  static constexpr const char* kRoutineName = "RumblerDown";

 private:
  void ShowSprite(const engine::Sprite& sprite);
  engine::Routine RumblerDown();
};

}  // namespace KOVA::VRCalibration

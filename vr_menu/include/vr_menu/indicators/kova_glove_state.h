#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "vr_menu/indicators/battery_info.h"
#include "vr_menu/indicators/element_indicator.h"
#include "vr_menu/indicators/magnetic_info.h"

namespace KOVA::VRCalibration {

class MenuStateMachine;

// The glove status panel: every frame it turns the session's sensor modules into the
// indicators of both gloves and the first two vibrators, and the per-hand icons.
// Modules 0..5 are the right glove, 6..11 the left glove, 12 and 13 vibrators 1 and 2.
class KOVAGloveState : public engine::Component {
 public:
  static constexpr int kGloveModules = 12;  // magnetic indicators and the warning test
  static constexpr int kShownModules = 14;  // both gloves plus vibrators 1 and 2

  std::vector<engine::Ref<KOVA_Magnetic>> magnetics;  // modules 0..11
  std::vector<engine::Ref<KOVASignal>> signal;        // modules 0..13
  std::vector<engine::Ref<KOVABatterry>> batterys;    // modules 0..13
  std::vector<engine::Ref<KOVAHandPoint>> points;     // modules 0..13
  engine::Ref<BatteryInfo> _LeftBatteryInfo, _RightBatteryInfo;
  engine::Ref<MagneticInfo> _LeftMagneticInfo, _RightMagneticInfo;
  engine::Ref<MenuStateMachine> m_MenuSM;  // found on the parent object at first run
  engine::Ref<engine::GameObject> mBg;     // background, shown and hidden with the panel

  void OnStart() override;
  void OnUpdate() override;

  // Shows or hides the panel and its background.
  void SetGloveStateVisible(bool v);
  // True when any glove module reports a magnetic or energy value of 29 or less.
  bool IsOpenWarning();
  // Vibrator 1 (module 12) / vibrator 2 (module 13) is online.
  bool IsRembler1Can();
  bool IsRembler2Can();
};

}  // namespace KOVA::VRCalibration

#pragma once
// The interaction scenes' scene switch: 1 (or keypad 1) loads "TableScene_1", 2 (or keypad 2)
// loads "Calibration"; when both go down in the same frame, 1 wins. It survives scene loads;
// the copy each scene brings destroys itself.

#include <string_view>

#include "interaction_sdk/managers/singleton_behaviour.h"

namespace Kova_Interaction_Core {

class KovaInteractionSceneManager : public SingletonBehaviour<KovaInteractionSceneManager> {
 public:
  static constexpr std::string_view kTableSceneName = "TableScene_1";
  static constexpr std::string_view kCalibrationSceneName = "Calibration";

  void OnWake() override;
  void OnUpdate() override;
};

}  // namespace Kova_Interaction_Core

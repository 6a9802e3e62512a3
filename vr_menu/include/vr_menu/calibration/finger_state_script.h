#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// Panel telling whether a calibration file was found when the session started.
class FingerStateScript : public engine::Component {
 public:
  bool isHaveLoadFile = false;  // copied from the session when the panel opens, for callers

  void OpenStatePanel() { gameObject().SetActive(true); }
  void CloseStatePanel() { gameObject().SetActive(false); }
};

// Copies the session's calibration-file flag into its panel every frame.
class FingerStateParent : public engine::Component {
 public:
  engine::Ref<FingerStateScript> mFingerState;

  void OnUpdate() override;
};

}  // namespace KOVA::VRCalibration

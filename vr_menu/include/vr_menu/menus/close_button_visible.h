#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// Shows the close button from the first completed calibration of the session on.
class CloseButtonVisible : public engine::Component {
 public:
  bool isVisible = false;
  engine::Ref<engine::GameObject> _CloseButton;

  void OnWake() override;
  void OnUpdate() override;
};

}  // namespace KOVA::VRCalibration

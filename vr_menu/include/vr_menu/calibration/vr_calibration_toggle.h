#pragma once

#include "engine/component.h"
#include "engine/input.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

class MenuStateMachine;

// Holds the key and menu a calibration toggle would use; it does nothing per frame.
class VRCalibrationToggle : public engine::Component {
 public:
  engine::Key m_Toggle = engine::Key::kBackspace;  // kept for scene data; never read
  engine::Ref<MenuStateMachine> m_MenuSM;
};

}  // namespace KOVA::VRCalibration

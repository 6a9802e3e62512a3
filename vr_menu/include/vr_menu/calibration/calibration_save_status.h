#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// The finish panel's word on the calibration file: `m_SavedElement` while the session's last
// save succeeded, `m_FailedElement` (a message and a SaveAgainButton) while the glove library
// refused it, neither before anything was saved. It follows the session every frame, so the
// outcome of a retry shows at once.
class CalibrationSaveStatus : public engine::Component {
 public:
  engine::Ref<engine::GameObject> m_SavedElement;
  engine::Ref<engine::GameObject> m_FailedElement;

  void OnEnable() override { Show(); }
  void OnUpdate() override { Show(); }

 private:
  void Show();
};

}  // namespace KOVA::VRCalibration

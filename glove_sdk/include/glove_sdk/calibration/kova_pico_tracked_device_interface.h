#pragma once
// Sits on the scene object the headset runtime moves with one hand controller and forwards that
// object's world pose to the glove library every frame, under the identity string the session
// binds to the glove of the same hand.

#include <optional>
#include <string>

#include "engine/component.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "kova_glove.h"

namespace KOVA {

// Engine thread only.
class KOVA_PicoTrackedDeviceInterface : public engine::Component {
 public:
  Hand handType = Hand::LEFT;  // which hand's controller this is (set per scene)

  // Identity strings bound to the left and right glove; both session fronts send their
  // bindings under these, so the poses pushed here reach the glove of the same hand.
  static constexpr const char* kLeftIdentity = "Pico Neo3 Controller left";
  static constexpr const char* kRightIdentity = "Pico Neo3 Controller right";

  // Picks the identity from handType, once.
  void OnStart() override;
  // Pushes this object's world pose when an identity is set.
  void OnUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  void HandleCalibrationComplete(KOVA_Pose pose) { (void)pose; }

  // The identity samples are pushed under; none before the first run or for an unknown hand.
  const std::optional<std::string>& DeviceSerialNumber() const { return m_DeviceSerialNumber; }

 private:
  std::optional<std::string> m_DeviceSerialNumber;
};

}  // namespace KOVA

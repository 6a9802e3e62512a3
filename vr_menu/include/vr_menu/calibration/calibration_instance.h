#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "glove_sdk/calibration/kova_pose.h"

namespace KOVA::VRCalibration {

class CalibrationStateMachine;
class CountDownUI;

// The calibration of one pose on its panel: starts the pose when the countdown ends, shows its
// progress, and moves the machine on one second after the progress reaches 100. A pose whose
// progress has not moved for kStallSeconds gives the panel's home button back.
class CalibrationInstance : public engine::Component {
 public:
  KOVA_Pose m_Pose = KOVA_Pose::BPose;
  engine::Ref<CountDownUI> m_CountDownUI;
  engine::Ref<engine::GameObject> m_Progress;  // local x scale shows the progress
  engine::Ref<CalibrationStateMachine> m_CalibrationSM;
  int percentCalibration = 0;  // last polled progress, 0..100
  bool isRequestVpos = false;  // a V-pose start is pending
  float Cd = 0.3f;             // seconds before a pending V-pose start; never restored

  static constexpr const char* kStallRoutineName = "UpdateCd";
  static constexpr float kStallSeconds = 10.0f;

  bool GetIsVPose() const { return m_Pose == KOVA_Pose::VPose; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void HandleCountDownComplete();
  void HandleCalibrationComplete(KOVA_Pose pose);
  void StartPose();
  void SetProgressScale(float x);
  engine::Routine ProgressRoutine();
  engine::Routine StallCheck();
};

}  // namespace KOVA::VRCalibration

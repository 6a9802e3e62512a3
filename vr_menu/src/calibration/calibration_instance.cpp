#include "vr_menu/calibration/calibration_instance.h"

#include "engine/world.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/skeleton/kova_hand_bind.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/calibration/count_down_ui.h"
#include "vr_menu/calibration/start_button.h"
#include "vr_menu/calibration/switch_calibration_button_state.h"

namespace KOVA::VRCalibration {

void CalibrationInstance::OnEnable() {
  if (auto* cd = m_CountDownUI.get()) {
    cd->OnCountDownComplete.Add(this, &CalibrationInstance::HandleCountDownComplete);
  }
  KOVA_Calibration::OnCalibrationComplete.Add(this,
                                              &CalibrationInstance::HandleCalibrationComplete);
  SetProgressScale(0.0f);
}

void CalibrationInstance::OnDisable() {
  if (auto* cd = m_CountDownUI.get()) {
    cd->OnCountDownComplete.Remove(this, &CalibrationInstance::HandleCountDownComplete);
  }
  KOVA_Calibration::OnCalibrationComplete.Remove(this,
                                                 &CalibrationInstance::HandleCalibrationComplete);
  SetProgressScale(0.0f);
}

void CalibrationInstance::SetProgressScale(float x) {
  if (auto* bar = m_Progress.get()) {
    glm::vec3 scale = bar->transform().localScale();
    scale.x = x;
    bar->transform().SetLocalScale(scale);
  }
}

void CalibrationInstance::HandleCountDownComplete() {
  if (m_Pose != KOVA_Pose::VPose) {
    KOVA_Calibration::StartCalibration(m_Pose);
    StartPose();
    return;
  }
  // The gloves get their controller bindings again before the V-pose starts.
  if (auto* bind = KOVA_Hand_Bind::GetInstance()) bind->BindTrackedObjectInfo();
  isRequestVpos = true;
}

void CalibrationInstance::OnUpdate() {
  if (!isRequestVpos) return;
  Cd -= world().deltaTime();
  if (Cd >= 0.0f) return;
  isRequestVpos = false;
  percentCalibration = 0;
  KOVA_Calibration::StartCalibration(KOVA_Pose::VPose);
  StartPose();
}

void CalibrationInstance::StartPose() {
  StartRoutine(ProgressRoutine());
  StartRoutine(StallCheck(), kStallRoutineName);
}

engine::Routine CalibrationInstance::ProgressRoutine() {
  for (;;) {
    const int p = KOVA_Calibration::GetCalibrationProgress(m_Pose);
    percentCalibration = p;
    SetProgressScale(static_cast<float>(p) / 100.0f);
    co_await engine::NextFrame{};
    if (p >= 100) break;
  }
  co_await engine::WaitSeconds{1.0f};
  // The session saves a completed calibration by itself, once, on the engine step after the
  // P-pose reached 100, so a menu closed meanwhile loses nothing. Asking here only makes sure
  // the save is done before the finish panel tells its outcome.
  if (m_Pose == KOVA_Pose::PPose) KOVA_Manager_Thread::Instance().SaveCompletedCalibration();
  KOVA_Calibration::OnCalibrationComplete.Invoke(m_Pose);
}

engine::Routine CalibrationInstance::StallCheck() {
  // A pose whose progress stopped at 40 % is as stuck as one that never left 0: once the
  // progress has not moved for the stall time the user gets the home button back.
  int last = percentCalibration;
  float still = 0.0f;
  while (still < kStallSeconds) {
    co_await engine::NextFrame{};
    if (percentCalibration >= 100) co_return;
    if (percentCalibration != last) {
      last = percentCalibration;
      still = 0.0f;
    } else {
      still += world().deltaTime();
    }
  }
  auto* start = GetComponent<StartButton>();
  if (auto* home = start ? start->_HomeButton.get() : nullptr) home->EnableButton(true);
  // One stall check is enough: the others started on this panel are dropped.
  StopRoutine(std::string_view(kStallRoutineName));
}

void CalibrationInstance::HandleCalibrationComplete(KOVA_Pose pose) {
  auto* machine = m_CalibrationSM.get();
  if (!machine) return;
  CalibrationState entered;
  switch (pose) {
    case KOVA_Pose::VPose:
      entered = CalibrationState::BPose;
      break;
    case KOVA_Pose::BPose:
      entered = CalibrationState::PPose;
      break;
    case KOVA_Pose::PPose:
      machine->SetState(CalibrationState::Finish);
      return;
    default:
      return;
  }
  machine->SetState(entered);
  if (auto* start = GetComponent<StartButton>()) start->AutoCali();
  machine->SetHomeButton(entered);
}

}  // namespace KOVA::VRCalibration

/*
 * The V, B and P keys each start a text countdown that ends by starting calibration for the
 * matching pose. mTestState is ECalibrationPre from the key press on and becomes ECalibrationIng
 * once the routine has called StartCalibration. Progress is read from the glove library and shown
 * as a whole number.
 */
#include "vr_menu/calibration/kova_glove_calibration_process_interface.h"

#include "calibration/pose_commands.h"
#include "engine/input.h"
#include "engine/world.h"

namespace KOVA::VRCalibration {

void KOVA_Glove_Calibration_Process_Interface::OnUpdate() {
  const engine::Input& input = world().input();
  // Independent checks: keys going down in the same frame start several sequences.
  if (input.GetKeyDown(engine::Key::kV)) {
    mTestState = InertiaTestState::ECalibrationPre;
    StartRoutine(CountDownThenStart(KOVA::KOVA_Pose::VPose, true));
  }
  if (input.GetKeyDown(engine::Key::kB)) {
    mTestState = InertiaTestState::ECalibrationPre;
    StartRoutine(CountDownThenStart(KOVA::KOVA_Pose::BPose, true));
  }
  if (input.GetKeyDown(engine::Key::kP)) {
    mTestState = InertiaTestState::ECalibrationPre;
    StartRoutine(CountDownThenStart(KOVA::KOVA_Pose::PPose, false));
  }
}

// The argument is ignored: the progress returned is the one for mPose.
float KOVA_Glove_Calibration_Process_Interface::GetCalibrationProgress(KOVA::KOVA_Pose /*pose*/) {
  return static_cast<float>(KOVA::KOVA_Calibration::GetCalibrationProgress(mPose));
}

void KOVA_Glove_Calibration_Process_Interface::ShowPercent() {
  SetText(detail::PercentText(mPercent));
}

// The digits take 3 s from "3" to "0", and waitFirst adds 1 s before them. V and B therefore start
// calibrating about 4 s after the key press, P about 3 s after.
engine::Routine KOVA_Glove_Calibration_Process_Interface::CountDownThenStart(KOVA::KOVA_Pose pose,
                                                                             bool waitFirst) {
  if (waitFirst) co_await engine::WaitSeconds{1.0f};
  SetText("3");
  co_await engine::WaitSeconds{1.0f};
  SetText("2");
  co_await engine::WaitSeconds{1.0f};
  SetText("1");
  co_await engine::WaitSeconds{1.0f};
  SetText("0");
  StartCalibration(pose);
  mTestState = InertiaTestState::ECalibrationIng;
}

void KOVA_Glove_Calibration_Process_Interface::SetText(const std::string& text) {
  if (engine::UIText* ui = percentUI.get()) ui->text = text;
}

}  // namespace KOVA::VRCalibration

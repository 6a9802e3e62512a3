#include "vr_menu/calibration/count_down.h"

#include <cmath>

#include "engine/world.h"

namespace KOVA::VRCalibration {

void CountDown::StartCD() {
  // One countdown at a time: a second start (say, two pointer presses in a row) restarts it
  // instead of running two countdowns over one display and completing twice.
  StopCD();
  m_Routine = StartRoutine(CountDownRoutine());
  OnCountDwonStart.Invoke();
}

void CountDown::StopCD() {
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = {};
}

engine::Routine CountDown::CountDownRoutine() {
  float timer = m_Count;
  while (timer > 0.0f) {
    timer -= world().deltaTime();
    timerInt = static_cast<int>(std::ceil(timer));
    co_await engine::NextFrame{};
  }
  m_Routine = {};
  OnCountDownComplete.Invoke();
}

}  // namespace KOVA::VRCalibration

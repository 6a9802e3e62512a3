#pragma once

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace KOVA::VRCalibration {

// A three-second countdown driven by frame time. StartCD runs its first step at once and then
// one step per frame until the time is used up.
class CountDown : public engine::Component {
 public:
  engine::CallbackList<> OnCountDwonStart;
  engine::CallbackList<> OnCountDownComplete;

  float m_Count = 3.0f;  // seconds; fixed
  int timerInt = -1;     // whole seconds left, rounded up; -1 before the first countdown

  float Count() const { return m_Count; }
  void SetCount(float) {}  // the length is fixed
  int Timer() const { return timerInt; }

  // Starts the countdown (restarting a running one), then raises OnCountDwonStart.
  void StartCD();
  // Stops a running countdown without raising either event.
  void StopCD();

 private:
  engine::Routine CountDownRoutine();
  engine::RoutineHandle m_Routine{};
};

}  // namespace KOVA::VRCalibration

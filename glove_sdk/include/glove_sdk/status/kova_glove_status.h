// Device status, glove availability, power level and magnetic state with a delayed warning.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/callback_list.h"
#include "glove_sdk/status/kova_status.h"
#include "glove_sdk/status/kova_timer_pool.h"
#include "kova_glove.h"

namespace KOVA {

// Threads: the library callback thread (events), the session worker (availability, device
// status), timer threads (the delayed magnetic warning) and the engine thread (reads).
class KOVA_GloveStatus {
 public:
  KOVA_GloveStatus();
  ~KOVA_GloveStatus();
  KOVA_GloveStatus(const KOVA_GloveStatus&) = delete;
  KOVA_GloveStatus& operator=(const KOVA_GloveStatus&) = delete;

  // Power level per glove, a PowerLevel code; written by the callback thread, read anywhere.
  std::atomic<int64_t> leftPL{static_cast<int64_t>(PowerLevel::Full)};
  std::atomic<int64_t> rightPL{static_cast<int64_t>(PowerLevel::Full)};
  // Magnetic state per glove, a MagneticStatus code; callback and timer threads write.
  std::atomic<int64_t> leftMS{static_cast<int64_t>(MagneticStatus::Good)};
  std::atomic<int64_t> rightMS{static_cast<int64_t>(MagneticStatus::Good)};
  // Bad once the glove has reported disturbance; never reset.
  std::atomic<int64_t> _leftMS_temp{static_cast<int64_t>(MagneticStatus::Unknown)};
  std::atomic<int64_t> _rightMS_temp{static_cast<int64_t>(MagneticStatus::Unknown)};
  // Not used; availability lives in the two flags below.
  std::atomic<int64_t> isLeftGloveAvailable{0};
  std::atomic<int64_t> isRightGloveAvailable{0};
  // Availability; written by the worker every cycle, read by the engine thread.
  std::atomic<bool> isLeftGloveAvailableTemp{false};
  std::atomic<bool> isRightGloveAvailableTemp{false};
  // Offered to subscribers; nothing raises it.
  engine::CallbackList<GloveStatus> OnStatusChanged;
  std::mutex isCalibrationBposSuccesLock;  // declared with the class; never used
  std::atomic<bool> isRegistered{false};
  static inline std::thread statusThread;  // declared with the class; never started
  static inline std::atomic<bool> exitFlag{false};
  // Last device status seen by the worker.
  std::atomic<GloveStatus> currentStatus{GloveStatus::Unknown};
  bool isCalibrationBposSucces = true;  // declared with the class; never used
  // Delay of the magnetic warning (ms); read when a timer is armed.
  std::atomic<double> m_WarningTime{15000.0};
  // Change cell shared with the owning session manager; engine thread only.
  std::shared_ptr<Kova_status> m_Kova_StatueData;

  PowerLevel LeftPower() const { return static_cast<PowerLevel>(leftPL.load()); }
  void SetLeftPower(PowerLevel v) { leftPL.exchange(static_cast<int64_t>(v)); }
  PowerLevel RightPower() const { return static_cast<PowerLevel>(rightPL.load()); }
  void SetRightPower(PowerLevel v) { rightPL.exchange(static_cast<int64_t>(v)); }
  MagneticStatus LeftMagneticStatus() const { return static_cast<MagneticStatus>(leftMS.load()); }
  void SetLeftMagneticStatus(MagneticStatus v) { leftMS.exchange(static_cast<int64_t>(v)); }
  MagneticStatus RightMagneticStatus() const { return static_cast<MagneticStatus>(rightMS.load()); }
  void SetRightMagneticStatus(MagneticStatus v) { rightMS.exchange(static_cast<int64_t>(v)); }
  MagneticStatus leftMS_temp() const { return static_cast<MagneticStatus>(_leftMS_temp.load()); }
  void set_leftMS_temp(MagneticStatus v) { _leftMS_temp.exchange(static_cast<int64_t>(v)); }
  MagneticStatus rightMS_temp() const { return static_cast<MagneticStatus>(_rightMS_temp.load()); }
  void set_rightMS_temp(MagneticStatus v) { _rightMS_temp.exchange(static_cast<int64_t>(v)); }
  bool IsLeftGloveAvailable() const { return isLeftGloveAvailableTemp.load(); }
  void SetIsLeftGloveAvailable(bool v) { isLeftGloveAvailableTemp.store(v); }
  bool IsRightGloveAvailable() const { return isRightGloveAvailableTemp.load(); }
  void SetIsRightGloveAvailable(bool v) { isRightGloveAvailableTemp.store(v); }
  GloveStatus Status() const { return currentStatus.load(); }

  PowerLevel GetPowerLevel(Hand hand) const;
  MagneticStatus GetMagneticState(Hand hand) const;
  bool IsGloveAvailable(Hand hand) const;

  // Library thread: power and magnetic events of one glove.
  void OnEventChanged(GloveMod gloveMod, GloveEvent gloveEvent);
  // Worker: availability from the device status read this cycle.
  void UpdateGloveVisible(GloveStatus status);
  // Engine thread: status-change hook; does nothing further.
  void UpdateGloveStatus(GloveStatus status);
  // Engine thread: forwards a raised change of the shared cell to UpdateGloveStatus.
  void MainThreadUpdate();
  void StartCalibrationBpos() {}

  void ReleaseLeftTimerThread();
  void ReleaseRightTimerThread();
  void ReleaseBothTimerThread();
  void ReleaseGloveStatusChangedCallBack();

  static GloveStatus ConvertKOVAGloveStatus(KOVAGloveStatus status);

  // Whether the glove's magnetic warning timer is armed.
  bool IsWarningTimerArmed(Hand hand);
  // Back to the initial values (timers released, warning time 15000 ms), for tests.
  void ResetForTests();

 private:
  void ArmTimer(Hand hand);
  void ReleaseTimer(Hand hand);
  void OnWarningTimer(Hand hand, KOVA_TimerPool::Id id);

  // The timer slot of each glove is written by the callback thread, the worker and the timer
  // thread; arming and releasing go through the glove's lock, so a timer is never armed
  // twice or released while being armed. The pool is only called with no lock held.
  std::mutex _leftTimerLock;
  std::mutex _rightTimerLock;
  KOVA_TimerPool::Id leftTimer = 0;   // armed timer, 0 when none (under _leftTimerLock)
  KOVA_TimerPool::Id rightTimer = 0;  // under _rightTimerLock
  KOVA_TimerPool& _pool;              // created before this object, so it outlives it
};

}  // namespace KOVA

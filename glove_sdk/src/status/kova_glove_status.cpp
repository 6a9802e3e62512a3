/*
 * Holds power level, magnetic state and availability for the left and right glove, fed by events
 * and read by hand. Power events and GE_NotMagneticed are stored directly; GE_Magneticed sets Fair
 * and arms a one-shot timer in the shared pool, which turns the state to Bad if nothing releases
 * it first. Each hand has a lock and a timer slot, where 0 means no timer and another value is the
 * id of the one timer allowed to write. No hand lock may be held while cancelling, because
 * cancelling can wait for a callback that needs that lock.
 */
#include "glove_sdk/status/kova_glove_status.h"

#include <chrono>

#include "engine/log.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA {

KOVA_GloveStatus::KOVA_GloveStatus() : _pool(KOVA_TimerPool::Get()) {}

KOVA_GloveStatus::~KOVA_GloveStatus() {
  // Pool callbacks capture this, so both timers must be cancelled or finished before the members
  // are destroyed.
  ReleaseBothTimerThread();
}

PowerLevel KOVA_GloveStatus::GetPowerLevel(Hand hand) const {
  return hand == Hand::LEFT ? LeftPower() : RightPower();
}

MagneticStatus KOVA_GloveStatus::GetMagneticState(Hand hand) const {
  return hand == Hand::LEFT ? LeftMagneticStatus() : RightMagneticStatus();
}

bool KOVA_GloveStatus::IsGloveAvailable(Hand hand) const {
  return hand == Hand::LEFT ? IsLeftGloveAvailable() : IsRightGloveAvailable();
}

void KOVA_GloveStatus::OnEventChanged(GloveMod gloveMod, GloveEvent gloveEvent) {
  Hand hand;
  if (gloveMod == GloveMod::GM_LeftGlove) {
    hand = Hand::LEFT;
  } else if (gloveMod == GloveMod::GM_RightGlove) {
    hand = Hand::RIGHT;
  } else {
    return;
  }
  const bool left = hand == Hand::LEFT;
  std::atomic<int64_t>& power = left ? leftPL : rightPL;
  std::atomic<int64_t>& magnetic = left ? leftMS : rightMS;
  switch (gloveEvent) {
    case GloveEvent::GE_LowPower:
      power.exchange(static_cast<int64_t>(PowerLevel::Low));
      break;
    case GloveEvent::GE_NormalPower:
      power.exchange(static_cast<int64_t>(PowerLevel::Normal));
      break;
    case GloveEvent::GE_FullPower:
      power.exchange(static_cast<int64_t>(PowerLevel::Full));
      break;
    case GloveEvent::GE_NotMagneticed:
      // Release first: a warning that is firing right now finishes before Good is written.
      ReleaseTimer(hand);
      magnetic.exchange(static_cast<int64_t>(MagneticStatus::Good));
      if (left) engine::Log::Info("GloveMod.GM_LeftGlove  GloveEvent.GE_NotMagneticed");
      break;
    case GloveEvent::GE_Magneticed:
      (left ? _leftMS_temp : _rightMS_temp).exchange(static_cast<int64_t>(MagneticStatus::Bad));
      // Fair before arming, so a short warning delay cannot be overwritten by it.
      magnetic.exchange(static_cast<int64_t>(MagneticStatus::Fair));
      ArmTimer(hand);
      if (left) engine::Log::Info("GloveMod.GM_LeftGlove  GloveEvent.GE_Magneticed");
      break;
    default:
      break;
  }
}

void KOVA_GloveStatus::UpdateGloveVisible(GloveStatus status) {
  switch (status) {
    case GloveStatus::LeftGloveAvailable:
      SetIsLeftGloveAvailable(true);
      SetIsRightGloveAvailable(false);
      ReleaseRightTimerThread();
      break;
    case GloveStatus::RightGloveAvailable:
      SetIsLeftGloveAvailable(false);
      SetIsRightGloveAvailable(true);
      ReleaseLeftTimerThread();
      break;
    case GloveStatus::BothGloveAvailable:
      SetIsLeftGloveAvailable(true);
      SetIsRightGloveAvailable(true);
      break;
    case GloveStatus::Unknown:
    case GloveStatus::NoDongle:
    case GloveStatus::NoGlove:
      SetIsLeftGloveAvailable(false);
      SetIsRightGloveAvailable(false);
      break;
    default: {
      KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
      // A status not listed above keeps the current flags, unless a manager exists and reports no
      // connection.
      if (manager != nullptr && !manager->IsConected()) {
        SetIsLeftGloveAvailable(false);
        SetIsRightGloveAvailable(false);
      }
      break;
    }
  }
}

void KOVA_GloveStatus::UpdateGloveStatus(GloveStatus) {}

void KOVA_GloveStatus::MainThreadUpdate() {
  if (m_Kova_StatueData && m_Kova_StatueData->isChange())
    UpdateGloveStatus(m_Kova_StatueData->GetstatusData());
}

void KOVA_GloveStatus::ReleaseLeftTimerThread() {
  ReleaseTimer(Hand::LEFT);
}
void KOVA_GloveStatus::ReleaseRightTimerThread() {
  ReleaseTimer(Hand::RIGHT);
}

void KOVA_GloveStatus::ReleaseBothTimerThread() {
  ReleaseTimer(Hand::LEFT);
  ReleaseTimer(Hand::RIGHT);
}

void KOVA_GloveStatus::ReleaseGloveStatusChangedCallBack() {
  exitFlag.store(true);
  ReleaseBothTimerThread();
  isRegistered.store(false);
}

GloveStatus KOVA_GloveStatus::ConvertKOVAGloveStatus(KOVAGloveStatus status) {
  const int32_t code = static_cast<int32_t>(status);
  // Codes 0 to 4 carry over by number, so 3 becomes the GloveStatus with value 3; -1 or 5 becomes
  // Unknown.
  if (code >= 0 && code <= 4) return static_cast<GloveStatus>(code);
  return GloveStatus::Unknown;
}

bool KOVA_GloveStatus::IsWarningTimerArmed(Hand hand) {
  if (hand == Hand::LEFT) {
    std::lock_guard lock(_leftTimerLock);
    return leftTimer != 0;
  }
  std::lock_guard lock(_rightTimerLock);
  return rightTimer != 0;
}

void KOVA_GloveStatus::ResetForTests() {
  // Timers go first, so no late warning can write Bad over the values set below.
  ReleaseBothTimerThread();
  leftPL.store(static_cast<int64_t>(PowerLevel::Full));
  rightPL.store(static_cast<int64_t>(PowerLevel::Full));
  leftMS.store(static_cast<int64_t>(MagneticStatus::Good));
  rightMS.store(static_cast<int64_t>(MagneticStatus::Good));
  _leftMS_temp.store(static_cast<int64_t>(MagneticStatus::Unknown));
  _rightMS_temp.store(static_cast<int64_t>(MagneticStatus::Unknown));
  isLeftGloveAvailableTemp.store(false);
  isRightGloveAvailableTemp.store(false);
  isRegistered.store(false);
  exitFlag.store(false);
  currentStatus.store(GloveStatus::Unknown);
  m_WarningTime.store(15000.0);
  m_Kova_StatueData.reset();
}

void KOVA_GloveStatus::ArmTimer(Hand hand) {
  // The id is taken before scheduling so that the slot already names this timer when its callback
  // runs, even with a delay of zero. If a release comes between storing the id and Schedule(),
  // Cancel() remembers the id and the pool drops the late schedule.
  const KOVA_TimerPool::Id id = _pool.NewId();
  KOVA_TimerPool::Id old;
  {
    std::lock_guard lock(hand == Hand::LEFT ? _leftTimerLock : _rightTimerLock);
    KOVA_TimerPool::Id& slot = hand == Hand::LEFT ? leftTimer : rightTimer;
    old = slot;
    slot = id;
  }
  // Done outside the lock: Cancel() may wait for OnWarningTimer(), which takes the same lock. An
  // old id of 0 is ignored.
  _pool.Cancel(old);
  // m_WarningTime is in milliseconds and may have a fraction: 15000.0 becomes 15 seconds in the
  // clock's own ticks.
  const auto delay = std::chrono::duration_cast<KOVA_TimerPool::Clock::duration>(
      std::chrono::duration<double, std::milli>(m_WarningTime.load()));
  _pool.Schedule(id, delay, [this, hand, id] { OnWarningTimer(hand, id); });
}

void KOVA_GloveStatus::ReleaseTimer(Hand hand) {
  KOVA_TimerPool::Id id;
  {
    std::lock_guard lock(hand == Hand::LEFT ? _leftTimerLock : _rightTimerLock);
    KOVA_TimerPool::Id& slot = hand == Hand::LEFT ? leftTimer : rightTimer;
    id = slot;
    // Clearing the slot under the lock disowns a callback that has started but not yet got the
    // lock; it will see a different id and leave.
    slot = 0;
  }
  // After this returns the callback is not running, except when called on the pool's own thread,
  // where waiting for itself would never end.
  _pool.Cancel(id);
}

void KOVA_GloveStatus::OnWarningTimer(Hand hand, KOVA_TimerPool::Id id) {
  const bool left = hand == Hand::LEFT;
  // Held for the whole callback so that a release or a new arming cannot come between the id check
  // and the write of Bad.
  std::lock_guard lock(left ? _leftTimerLock : _rightTimerLock);
  KOVA_TimerPool::Id& slot = left ? leftTimer : rightTimer;
  if (slot != id) return;  // released or re-armed meanwhile
  if ((left ? _leftMS_temp : _rightMS_temp).load() == static_cast<int64_t>(MagneticStatus::Bad))
    (left ? leftMS : rightMS).exchange(static_cast<int64_t>(MagneticStatus::Bad));
  slot = 0;
}

}  // namespace KOVA

/*
 * Tracks the magnetic state of each glove by frame time: GE_Magneticed sets Fair and loads a
 * countdown, Update() runs it down and turns Fair into Bad, and GE_NotMagneticed returns to Good
 * at any point. Each hand's status and countdown share one lock, so an event and an update cannot
 * interleave on the same hand.
 */
#include "glove_sdk/status/kova_magnetic_status.h"

namespace KOVA {

MagneticStatus KOVA_MagneticStatus::StatusLeft() {
  std::lock_guard lock(_lockLeft);
  return statusLeft;
}

void KOVA_MagneticStatus::SetStatusLeft(MagneticStatus status) {
  std::lock_guard lock(_lockLeft);
  statusLeft = status;
}

MagneticStatus KOVA_MagneticStatus::StatusRight() {
  std::lock_guard lock(_lockRight);
  return statusRight;
}

void KOVA_MagneticStatus::SetStatusRight(MagneticStatus status) {
  std::lock_guard lock(_lockRight);
  statusRight = status;
}

namespace {
void CountDown(MagneticStatus& status, float& countdown, float deltaMs) {
  if (status != MagneticStatus::Fair) return;
  countdown -= deltaMs;
  // With 15 ms left, a 20 ms frame gives -5 and so Bad; the overshoot is dropped as the countdown
  // is reloaded.
  if (countdown <= 0.0f) {
    status = MagneticStatus::Bad;
    countdown = KOVA_MagneticStatus::cd;
  }
}

void ApplyEvent(MagneticStatus& status, float& countdown, GloveEvent gloveEvent) {
  if (gloveEvent == GloveEvent::GE_NotMagneticed) {
    status = MagneticStatus::Good;
  } else if (gloveEvent == GloveEvent::GE_Magneticed) {
    // A repeated GE_Magneticed starts the wait again, and also lifts Bad back to Fair.
    status = MagneticStatus::Fair;
    countdown = KOVA_MagneticStatus::cd;
  }
}
}  // namespace

void KOVA_MagneticStatus::Update(float detatime) {
  // Frame time comes in seconds and the countdowns are in milliseconds: 0.02 becomes 20.
  const float deltaMs = detatime * 1000.0f;
  {
    std::lock_guard lock(_lockLeft);
    CountDown(statusLeft, leftCd, deltaMs);
  }
  {
    std::lock_guard lock(_lockRight);
    CountDown(statusRight, rightCd, deltaMs);
  }
}

void KOVA_MagneticStatus::OnEventChanged(GloveMod gloveMod, GloveEvent gloveEvent) {
  if (gloveMod == GloveMod::GM_LeftGlove) {
    std::lock_guard lock(_lockLeft);
    ApplyEvent(statusLeft, leftCd, gloveEvent);
  } else if (gloveMod == GloveMod::GM_RightGlove) {
    std::lock_guard lock(_lockRight);
    ApplyEvent(statusRight, rightCd, gloveEvent);
  }
}

void KOVA_MagneticStatus::RemoveDongle() {
  SetStatusLeft(MagneticStatus::Good);
  SetStatusRight(MagneticStatus::Good);
}

void KOVA_MagneticStatus::ResetForTests() {
  {
    std::lock_guard lock(_lockLeft);
    statusLeft = MagneticStatus::Good;
    leftCd = cd;
  }
  std::lock_guard lock(_lockRight);
  statusRight = MagneticStatus::Good;
  rightCd = cd;
}

}  // namespace KOVA

// Frame-driven magnetic state per glove: Fair on disturbance, Bad after 5 s of frame time.
#pragma once

#include <mutex>

#include "kova_glove.h"

namespace KOVA {

// The library callback thread sets the state, the engine thread counts down; each side's
// status and countdown are touched only under that side's lock.
class KOVA_MagneticStatus {
 public:
  static inline float cd = 5000.0f;  // countdown from Fair to Bad (ms)

  MagneticStatus StatusLeft();
  void SetStatusLeft(MagneticStatus status);
  MagneticStatus StatusRight();
  void SetStatusRight(MagneticStatus status);

  // Engine thread, every frame; `detatime` is the frame time (s).
  void Update(float detatime);
  // Library thread: GE_NotMagneticed gives Good, GE_Magneticed gives Fair and restarts the
  // countdown; other gloves and events are ignored.
  void OnEventChanged(GloveMod gloveMod, GloveEvent gloveEvent);
  // Both sides Good.
  void RemoveDongle();
  // Back to the initial state (both Good, both countdowns at cd), for tests.
  void ResetForTests();

 private:
  std::mutex _lockLeft;   // guards statusLeft and leftCd
  std::mutex _lockRight;  // guards statusRight and rightCd
  MagneticStatus statusLeft = MagneticStatus::Good;
  MagneticStatus statusRight = MagneticStatus::Good;
  float leftCd = cd;   // ms, counts down while statusLeft is Fair
  float rightCd = cd;  // ms, counts down while statusRight is Fair
};

}  // namespace KOVA

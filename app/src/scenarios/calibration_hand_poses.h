// The simulated hands held in the pose being calibrated, so that what the user does shows in
// the pictures and the video. The simulated library's calibration runs on time alone: the
// poses change nothing it records.
#pragma once

#include "kova_glove.h"
#include "kova_sim_control.h"
#include "puppeteer/hand_puppeteer.h"

namespace kova_app {

enum class CalibrationHandPose { kV, kB, kP };

// The pose of one hand (the same values give the mirrored pose on the other hand):
// V: index and middle finger straight and spread into a V, the others folded;
// B: the hand flat, fingers straight and together, the thumb folded across the palm;
// P: thumb and index tips meeting, the other fingers open.
KovaSimHandPose CalibrationPoseOfHand(const kova_puppet::SimulatorHands& sim,
                                      CalibrationHandPose pose);

// Sets both simulated hands; on a real glove library (no simulator functions) does nothing.
class CalibrationHands {
 public:
  CalibrationHands();  // from the library the session loaded
  bool available() const { return sim_.available() && getPose_ != nullptr; }
  void Hold(CalibrationHandPose pose);
  // Back to the pose the hands had before the first Hold.
  void Release();

 private:
  kova_puppet::SimulatorHands sim_;
  int32_t (*getPose_)(GloveMod, KovaSimHandPose*) = nullptr;
  bool held_ = false;
  KovaSimHandPose before_[2]{};
};

}  // namespace kova_app

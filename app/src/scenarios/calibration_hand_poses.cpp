/*
 * Builds the three calibration poses from the simulator's preset shapes and puts them on both
 * simulated hands. The constructor finds the simulator functions in the loaded library; Hold saves
 * the current poses before its first change, and Release restores them.
 */
#include "calibration_hand_poses.h"

#include <dlfcn.h>

#include "glove_sdk/device/kova_device.h"

namespace kova_app {

namespace {

constexpr GloveMod kGloves[2] = {GloveMod::GM_LeftGlove, GloveMod::GM_RightGlove};

}  // namespace

KovaSimHandPose CalibrationPoseOfHand(const kova_puppet::SimulatorHands& sim,
                                      CalibrationHandPose pose) {
  switch (pose) {
    case CalibrationHandPose::kV: {
      KovaSimHandPose v = sim.Shape(KOVA_SIM_SHAPE_FIST);
      const KovaSimHandPose flat = sim.Shape(KOVA_SIM_SHAPE_FLAT);
      for (const int f : {KOVA_SIM_INDEX, KOVA_SIM_MIDDLE}) v.finger[f] = flat.finger[f];
      // Set after the loop, which copies whole finger entries and would overwrite the spread.
      v.finger[KOVA_SIM_INDEX].spread = 12.0f;    // away from the middle finger
      v.finger[KOVA_SIM_MIDDLE].spread = -10.0f;  // away from the index finger
      return v;
    }
    case CalibrationHandPose::kB: {
      KovaSimHandPose b = sim.Shape(KOVA_SIM_SHAPE_CARRY);
      b.finger[KOVA_SIM_THUMB] = sim.Shape(KOVA_SIM_SHAPE_FIST).finger[KOVA_SIM_THUMB];
      // The thumb's fold lies in two places, its finger entry and this separate field; both come
      // from the fist.
      b.thumbOpposition = sim.Shape(KOVA_SIM_SHAPE_FIST).thumbOpposition;
      return b;
    }
    case CalibrationHandPose::kP:
      break;
  }
  return sim.Shape(KOVA_SIM_SHAPE_PINCH);
}

CalibrationHands::CalibrationHands() {
  void* library = nullptr;
  try {
    library = KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError&) {
    // getPose_ stays null, so available() is false and Hold and Release do nothing.
    return;
  }
  sim_ = kova_puppet::SimulatorHands::Open(library);
  getPose_ = reinterpret_cast<decltype(getPose_)>(dlsym(library, "kovaSim_GetHandPose"));
}

void CalibrationHands::Hold(CalibrationHandPose pose) {
  if (!available()) return;
  // Only the first Hold saves: after kV, kB and Release, the hands return to their pose before kV.
  if (!held_) {
    for (int i = 0; i < 2; ++i) getPose_(kGloves[i], &before_[i]);
    held_ = true;
  }
  const KovaSimHandPose hand = CalibrationPoseOfHand(sim_, pose);
  for (const GloveMod glove : kGloves) sim_.SetHandPose(glove, &hand);
}

void CalibrationHands::Release() {
  if (!available() || !held_) return;
  for (int i = 0; i < 2; ++i) sim_.SetHandPose(kGloves[i], &before_[i]);
  held_ = false;
}

}  // namespace kova_app

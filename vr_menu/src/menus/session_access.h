#pragma once

// The few session values the menu reads, in one place.
namespace KOVA {
class KOVA_GloveStatus;
}

namespace KOVA::VRCalibration::detail {

// The session's glove status object, or nullptr when there is none.
KOVA::KOVA_GloveStatus* GloveStatus();
// Both gloves report available (the caller decides what a missing status object means).
bool BothGlovesAvailable(const KOVA::KOVA_GloveStatus& status);
// The session manager reports a completed calibration (false while there is no manager).
bool IsCalibrationComplete();

}  // namespace KOVA::VRCalibration::detail

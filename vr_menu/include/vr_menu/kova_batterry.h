#pragma once

#include "vr_menu/element_indicator.h"

namespace KOVA::VRCalibration {

// Shows one element of Points for a sensor module's energy value, percent.
class KOVABatterry : public ElementIndicator {
 public:
  void fresh(int value);
  // The element shown for a value, or -1 for none.
  static int ElementFor(int value);

 private:
  int _perecent = 0;  // last value
};

}  // namespace KOVA::VRCalibration

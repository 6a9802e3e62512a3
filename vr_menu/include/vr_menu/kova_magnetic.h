#pragma once

#include "vr_menu/element_indicator.h"

namespace KOVA::VRCalibration {

// Shows one element of Points for a sensor module's magnetic value, percent.
class KOVA_Magnetic : public ElementIndicator {
 public:
  void fresh(int value);
  // The element shown for a value, or -1 for none.
  static int ElementFor(int value);

 private:
  int _percent = 0;  // last value
};

}  // namespace KOVA::VRCalibration

#pragma once

#include "vr_menu/element_indicator.h"

namespace KOVA::VRCalibration {

// Shows one element of Points for a sensor module's signal value, percent.
class KOVAHandPoint : public ElementIndicator {
 public:
  void SetPointVisible(int value);
  // The element shown for a value, or -1 for none.
  static int ElementFor(int value);

 private:
  int _percent = 0;  // last value
};

}  // namespace KOVA::VRCalibration

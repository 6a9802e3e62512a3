/*
 * Shows one object of a list by its index and reports the first one that is active; an index
 * outside the list hides them all.
 */
#include "vr_menu/element_indicator.h"

namespace KOVA::VRCalibration {

void ElementIndicator::ShowOnly(int index) {
  for (size_t i = 0; i < Points.size(); ++i) {
    if (auto* point = Points[i].get()) point->SetActive(static_cast<int>(i) == index);
  }
}

int ElementIndicator::ShownIndex() const {
  for (size_t i = 0; i < Points.size(); ++i) {
    if (auto* point = Points[i].get(); point && point->activeSelf()) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace KOVA::VRCalibration

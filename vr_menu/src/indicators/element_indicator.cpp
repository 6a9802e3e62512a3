/*
 * Shows a reading by switching on one object of a list. ElementFor turns the value into an index,
 * ShowOnly activates that entry and deactivates the rest, and -1 hides them all.
 */
#include "vr_menu/indicators/element_indicator.h"

namespace KOVA::VRCalibration {

void ElementIndicator::ShowOnly(int index) {
  for (size_t i = 0; i < Points.size(); ++i) {
    if (auto* point = Points[i].get()) point->SetActive(static_cast<int>(i) == index);
  }
}

// The first active entry wins; missing objects are skipped.
int ElementIndicator::ShownIndex() const {
  for (size_t i = 0; i < Points.size(); ++i) {
    if (auto* point = Points[i].get(); point && point->activeSelf()) return static_cast<int>(i);
  }
  return -1;
}

// Index 0 stands for the highest values: 80 gives 0, 60 gives 1, 30 gives 2, and 10 gives 3.
int KOVA_Magnetic::ElementFor(int v) {
  if (v >= 75) return 0;
  if (v >= 50) return 1;
  if (v >= 25) return 2;
  return 3;
}

void KOVA_Magnetic::fresh(int value) {
  _percent = value;
  ShowOnly(ElementFor(value));
}

// Here the index rises with the value, and 0 has its own element.
int KOVABatterry::ElementFor(int v) {
  if (v == 0) return 0;
  if (v >= 1 && v <= 49) return 1;
  if (v >= 50 && v <= 74) return 2;
  if (v >= 75 && v <= 99) return 3;
  if (v >= 100 && v <= 124) return 4;
  return -1;  // above 124 (or negative): no element
}

void KOVABatterry::fresh(int value) {
  _perecent = value;
  ShowOnly(ElementFor(value));
}

int KOVASignal::ElementFor(int v) {
  if (v >= 95) return 10;
  // Rounds to the nearest ten: 44 gives 49 / 10 = 4, and 45 gives 50 / 10 = 5.
  if (v >= 15) return (v + 5) / 10;  // 15-24 -> 2 ... 85-94 -> 9
  if (v >= 1) return 1;
  return -1;  // no signal: nothing shown
}

void KOVASignal::fresh(int value) {
  _percent = value;
  ShowOnly(ElementFor(value));
}

int KOVAHandPoint::ElementFor(int v) {
  if (v >= 85) return 3;
  if (v >= 65) return 2;
  if (v >= 1) return 1;
  if (v == 0) return 0;
  return -1;
}

void KOVAHandPoint::SetPointVisible(int value) {
  _percent = value;
  ShowOnly(ElementFor(value));
}

}  // namespace KOVA::VRCalibration

#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// Shared part of the status indicators: an authored array of scene objects of which at most
// one is shown. When the indicator first runs it shows element [0].
class ElementIndicator : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Points;

  void OnStart() override { ShowOnly(0); }

  // Shows element `index` and hides all others; an index outside the array shows nothing.
  void ShowOnly(int index);
  // Index of the element shown, or -1 when none is.
  int ShownIndex() const;
};

// The indicators of one sensor module, each turning a percentage into the element to show.
// ElementFor gives that element for a value, or -1 for none.

// Magnetic value: four levels, strongest first.
class KOVA_Magnetic : public ElementIndicator {
 public:
  void fresh(int value);
  static int ElementFor(int value);

 private:
  int _percent = 0;  // last value
};

// Energy value: five levels, empty first; above 124 nothing is shown.
class KOVABatterry : public ElementIndicator {
 public:
  void fresh(int value);
  static int ElementFor(int value);

 private:
  int _perecent = 0;  // last value
};

// Signal value: ten bars of ten percent; no signal shows nothing.
class KOVASignal : public ElementIndicator {
 public:
  void fresh(int value);
  static int ElementFor(int value);

 private:
  int _percent = 0;  // last value
};

// Signal value as a dot: none, weak, fair, good.
class KOVAHandPoint : public ElementIndicator {
 public:
  void SetPointVisible(int value);
  static int ElementFor(int value);

 private:
  int _percent = 0;  // last value
};

}  // namespace KOVA::VRCalibration

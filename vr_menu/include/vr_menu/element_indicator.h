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

}  // namespace KOVA::VRCalibration

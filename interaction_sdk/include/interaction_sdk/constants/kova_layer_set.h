#pragma once
// A placeholder component kept for scenes that carry it; it changes nothing.

#include <string_view>

#include "engine/component.h"

namespace Kova_Interaction_Core {

class Kova_Layer_Set : public engine::Component {
 public:
  bool IsResetLayer = false;

  bool IsHasLayer(std::string_view layerName) const {
    (void)layerName;
    return false;
  }
  void AddLayer(int layer) { (void)layer; }
};

}  // namespace Kova_Interaction_Core

#pragma once

#include <vector>

#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace KOVA::VRCalibration::detail {

// Shows the item of one state and hides the others: every present item is switched off, then
// the one at `index` is switched on when the index lies inside the list. An index outside it
// (the Exit states, -1) leaves everything hidden.
void ShowOnlyStateItem(const std::vector<engine::Ref<engine::GameObject>>& items, int index);

}  // namespace KOVA::VRCalibration::detail

/*
 * Switches a list of objects by index. All go off first, so the chosen object goes off and on
 * again even when it was already shown.
 */
#include "menus/state_items.h"

#include "engine/game_object.h"

namespace KOVA::VRCalibration::detail {

void ShowOnlyStateItem(const std::vector<engine::Ref<engine::GameObject>>& items, int index) {
  for (const auto& item : items) {
    if (engine::GameObject* object = item.get()) object->SetActive(false);
  }
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  if (engine::GameObject* object = items[static_cast<size_t>(index)].get()) object->SetActive(true);
}

}  // namespace KOVA::VRCalibration::detail

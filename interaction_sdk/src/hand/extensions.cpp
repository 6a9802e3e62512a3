/*
 * Searches a transform and its descendants by name, depth first and parent before children, so the
 * first match in that order wins; null if there is none.
 */
#include "interaction_sdk/hand/extensions.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace Kova_Interaction_Core {

engine::Transform* Extensions::Search(engine::Transform* target, std::string_view name) {
  if (target == nullptr) return nullptr;
  if (target->gameObject().name() == name) return target;
  for (int i = 0; i < target->childCount(); ++i) {
    if (engine::Transform* found = Search(target->GetChild(i), name)) return found;
  }
  return nullptr;
}

}  // namespace Kova_Interaction_Core

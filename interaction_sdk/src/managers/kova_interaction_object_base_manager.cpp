/*
 * Sets the manager's rotation to identity on waking; glm takes w first.
 */
#include "interaction_sdk/managers/kova_interaction_object_base_manager.h"

#include "engine/transform.h"

namespace Kova_Interaction_Core {

void Kova_Interaction_Object_Base_Manager::OnWake() {
  transform().SetRotation(glm::quat{1.f, 0.f, 0.f, 0.f});
}

}  // namespace Kova_Interaction_Core

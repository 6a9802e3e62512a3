/*
 * Switches the palm's box object on or off, doing nothing when none is set.
 */
#include "interaction_sdk/hand/kova_hand_palm.h"

#include "engine/game_object.h"

namespace Kova_Interaction_Core {

void Kova_Hand_Palm::OpenBoxCollider(bool IsOpen) {
  if (engine::Transform* child = transformChild.get()) child->gameObject().SetActive(IsOpen);
}

}  // namespace Kova_Interaction_Core

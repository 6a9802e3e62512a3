#include "states/object/object_support.h"

#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"

namespace Kova_Interaction_Core {

void ReturnToManager(Kova_Glove_Interaction_Item& item) {
  if (auto* manager = Kova_Interaction_Object_Manager::GetObjectManager()) {
    item.transform().SetParent(&manager->transform(), true);
  }
}

glm::vec3 SceneUp() {
  // The scene manager's transform is never turned, so its up is the world's.
  return {0.f, 1.f, 0.f};
}

engine::Transform* PinchParentOf(const Kova_Glove_Interaction_Hand& hand) {
  if (auto* visible = hand.mVisibleHand.get()) {
    if (auto* palm = visible->palm.get()) return palm;
  }
  // Without a rendered hand on top of the interaction hand, the object rides in the palm
  // collider, which follows the glove-driven palm.
  auto* palm = hand.mPalm.get();
  return palm != nullptr ? &palm->transform() : nullptr;
}

}  // namespace Kova_Interaction_Core

#include "states/object/object_support.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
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

float HeightOverSupport(const Kova_Glove_Interaction_Item& item) {
  float height = kNoSupport;
  const int plane = Kova_Interaction_Const::PlaneLayer();
  for (const auto& holder : item.itemColliders) {
    if (holder.get() == nullptr) continue;
    for (const engine::Ref<engine::Collider>& touched : holder->m_Triggers) {
      const engine::Collider* support = touched.get();
      if (support == nullptr || support->isTrigger() || support->gameObject().layer() != plane) {
        continue;
      }
      const engine::Bounds s = support->bounds();
      const float top = s.center.y + s.extents.y;
      for (const auto& ref : item.itemColliders) {
        const engine::Collider* own = ref.get() != nullptr ? ref->OwnCollider() : nullptr;
        if (own == nullptr || own->isTrigger()) continue;
        const engine::Bounds b = own->bounds();
        // Over the top, not beside the support: an item pressed against its side is left alone.
        const bool over = b.center.y > top && std::abs(b.center.x - s.center.x) < s.extents.x &&
                          std::abs(b.center.z - s.center.z) < s.extents.z;
        if (over) height = std::min(height, (b.center.y - b.extents.y) - top);
      }
    }
  }
  return height;
}

float HeightOverSupportBelow(const Kova_Glove_Interaction_Item& item, float reach) {
  const uint32_t planes = 1u << Kova_Interaction_Const::PlaneLayer();
  float height = kNoSupport;
  for (const auto& ref : item.itemColliders) {
    const engine::Collider* own = ref.get() != nullptr ? ref->OwnCollider() : nullptr;
    if (own == nullptr || own->isTrigger()) continue;
    const engine::Bounds b = own->bounds();
    // From the solid's centre, which lies inside the item's own collider, not a support's.
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(item.world(), b.center, {0.f, -1.f, 0.f}, hit, b.extents.y + reach,
                                 planes, engine::QueryTriggerInteraction::kIgnore)) {
      height = std::min(height, hit.distance - b.extents.y);
    }
  }
  return height;
}

}  // namespace Kova_Interaction_Core

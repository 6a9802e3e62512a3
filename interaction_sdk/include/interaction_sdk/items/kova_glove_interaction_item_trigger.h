#pragma once
// The touch trigger of a full item (on "KovaObjectTrigger"): whether the item rests on a plane
// or on another item's trigger. A contact end only counts once the trigger has moved more than
// 0.001 vertically from where the contact began, so a resting object whose trigger flickers
// keeps its support.

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item;

class Kova_Glove_Interaction_Item_Trigger : public engine::Component {
 public:
  static constexpr float kLeaveHeight = 0.001f;  // m moved before a contact end counts

  engine::Ref<Kova_Glove_Interaction_Item> itemObject;
  bool IsTrigger = false;  // touches a plane
  engine::Ref<engine::Transform> planeTransform;
  float TouchPlaneY = 0.0f;
  bool IsPreNoTouchPlane = false;
  bool IsTriggerObject = false;  // touches another item's trigger
  int32_t mTriggerObjectId = -1000;
  float TouchObjectY = 0.0f;
  bool IsPreNoTouchObject = false;
  bool isSetLayer = false;

  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;
  void OnUpdate() override;
  // With its item at rest: quiets the per-frame step while no contact end waits for its
  // confirmation (the step would do nothing). A component with a per-frame step of its own
  // says no.
  virtual void RestIfIdle();

 protected:
  // A contact gives the item and its parts work again.
  void WakeItem();
};

}  // namespace Kova_Interaction_Core

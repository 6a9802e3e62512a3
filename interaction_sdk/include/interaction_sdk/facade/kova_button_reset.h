#pragma once
// Item triggers that act as buttons: Kova_Button_Reset resets every object when something
// enters it, at most once per re-arm time; Kova_Button_Item is a plain item trigger.

#include "engine/physics/collider.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"

namespace Kova_Interaction_Interface {

class Kova_Button_Reset : public Kova_Interaction_Core::Kova_Glove_Interaction_Item_Trigger {
 public:
  bool isTrigger = false;  // a reset was sent and the button is not re-armed yet
  float cd = 0.8f;         // s until it re-arms; 0.5 after the first re-arm

  void OnTriggerBegin(engine::Collider& other) override;
  // Only the re-arm countdown: the plane confirmation of an item trigger does not run here.
  void OnUpdate() override;
  // The countdown runs every frame: never quiet.
  void RestIfIdle() override {}
};

class Kova_Button_Item : public Kova_Interaction_Core::Kova_Glove_Interaction_Item_Trigger {};

}  // namespace Kova_Interaction_Interface

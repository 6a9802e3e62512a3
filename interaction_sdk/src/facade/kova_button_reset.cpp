/*
 * Sends the reset message when something enters the trigger, then ignores further entries, base
 * handling included, while isTrigger is set; OnUpdate passes that flag and cd to CountRearm with
 * the frame time.
 */
#include "interaction_sdk/facade/kova_button_reset.h"

#include "engine/world.h"
#include "facade/rearm.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Interface {

void Kova_Button_Reset::OnTriggerBegin(engine::Collider& other) {
  if (isTrigger) return;
  Kova_Glove_Interaction_Item_Trigger::OnTriggerBegin(other);
  Kova_Interaction_Core::Kova_Interaction_Message::GetInstance().DispenseMessage(
      Kova_Interaction_Core::Kova_MessageKey::messageObjectReset);
  isTrigger = true;
}

void Kova_Button_Reset::OnUpdate() {
  CountRearm(isTrigger, cd, world().deltaTime());
}

}  // namespace Kova_Interaction_Interface

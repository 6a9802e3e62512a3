/*
 * Ties buttons to the events of their object and paints the item: its original colour while the
 * object is static, and colours chosen by event type on the reset button. A clap on the reset
 * button also sends the reset message, after which isTrigger blocks further resets until the
 * countdown run from OnUpdate clears it.
 */
#include "interaction_sdk/facade/kova_interface_button.h"

#include "engine/world.h"
#include "facade/rearm.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::Kova_Interaction_Item_Collider;

void Kova_Interface_Button::OnEnable() {
  SubscribeObjectEvents(*this);
}

void Kova_Interface_Button::OnDisable() {
  UnsubscribeObjectEvents(*this);
}

void Kova_Interface_Button::OnUpdate() {
  KeepObjectEventsSubscribed(*this);
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  if (item == nullptr || GetObjectItemState() != E_Object_State::EStatic) return;
  // This runs on every update in the static state, so a colour set by an event is painted over at
  // the next such update.
  if (auto* collider = item->GetComponentInChildren<Kova_Interaction_Item_Collider>()) {
    item->ChangeColor(collider->orgColor);
  }
}

void Kova_Interface_Button::MessageFun(std::string_view, const AppMessageParam&,
                                       const AppMessageParam&) {}

void Kova_Reset_Button::OnUpdate() {
  Kova_Interface_Button::OnUpdate();
  CountRearm(isTrigger, cd, world().deltaTime());
}

void Kova_Reset_Button::MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                                   const AppMessageParam&) {
  const Kova_Glove_Interaction_Object_Event_Data* event = OwnEvent(messageKey, param1);
  if (event == nullptr) return;
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  if (event->mEventType == EEventObjectType::EPoke) {
    item->ChangeColor(engine::Color(1.f, 0.f, 0.f, 1.f));
  } else if (event->mEventType == EEventObjectType::EClap) {
    item->ChangeColor(engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    // A clap during the countdown still turns the button grey but sends no second reset.
    if (!isTrigger) {
      Kova_Interaction_Core::Kova_Interaction_Message::GetInstance().DispenseMessage(
          Kova_Interaction_Core::Kova_MessageKey::messageObjectReset);
      isTrigger = true;
    }
  }
}

}  // namespace Kova_Interaction_Interface

/*
 * Recolours an item in answer to the events of its own object. Both classes subscribe when
 * enabled, renew the subscription on each update and unsubscribe when disabled, and both drop a
 * message for which OwnEvent gives null. The first reacts to the static event alone, by resetting
 * the colour; the simple one has a colour each for pinch, clap and lift and resets on release.
 */
#include "interaction_sdk/facade/kova_interface_object.h"

#include "engine/log.h"

namespace Kova_Interaction_Interface {

void Kova_Interface_Object::OnEnable() {
  SubscribeObjectEvents(*this);
}
void Kova_Interface_Object::OnDisable() {
  UnsubscribeObjectEvents(*this);
}
void Kova_Interface_Object::OnUpdate() {
  KeepObjectEventsSubscribed(*this);
  RestIfSubscribed(*this);
}

void Kova_Interface_Object::MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                                       const AppMessageParam&) {
  const Kova_Glove_Interaction_Object_Event_Data* event = OwnEvent(messageKey, param1);
  if (event != nullptr && event->mEventType == EEventObjectType::EStatic) {
    ObjectItem()->ResetCorlor();
  }
}

void Kova_Interface_Simple_Object::OnEnable() {
  SubscribeObjectEvents(*this);
}
void Kova_Interface_Simple_Object::OnDisable() {
  UnsubscribeObjectEvents(*this);
}
void Kova_Interface_Simple_Object::OnUpdate() {
  KeepObjectEventsSubscribed(*this);
  RestIfSubscribed(*this);
}

void Kova_Interface_Simple_Object::MessageFun(std::string_view messageKey,
                                              const AppMessageParam& param1,
                                              const AppMessageParam&) {
  const Kova_Glove_Interaction_Object_Event_Data* event = OwnEvent(messageKey, param1);
  if (event == nullptr) return;
  Kova_Glove_Interaction_Item_Base* item = ObjectItem();
  switch (event->mEventType) {
    case EEventObjectType::EPinch:
      item->ChangeColor(engine::Color(1.f, 0.92156863f, 0.015686275f, 1.f));
      break;
    case EEventObjectType::EClap:
      item->ChangeColor(engine::Color(0.f, 0.f, 0.f, 1.f));
      break;
    case EEventObjectType::ELift:
      item->ChangeColor(engine::Color(0.f, 1.f, 0.f, 1.f));
      break;
    case EEventObjectType::ERelease:
      engine::Log::Diagnostic("MessageFun ERelease");
      item->ResetCorlor();
      break;
    // Other event types, the static one included, change nothing here, so the colour from the last
    // handled event is left as it was.
    default:
      break;
  }
}

}  // namespace Kova_Interaction_Interface

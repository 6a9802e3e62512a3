#include "interaction_sdk/message/kova_interaction_manager.h"

namespace Kova_Interaction_Core {

using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;

void KovaInteractionManager::OnWake() {
  current_ = this;
}

void KovaInteractionManager::OnDestroy() {
  if (current_.get() == this) current_.reset();
}

Kova_Glove_Interaction_Message* KovaInteractionManager::GetMessage() {
  KovaInteractionManager* manager = Instance();
  return manager != nullptr ? &manager->mMessage : nullptr;
}

void KovaInteractionManager::DispenseMessageObjectEvent(int32_t ObjectId, EObject_Type objectType,
                                                        EHandType handType,
                                                        EEventObjectType eventType) {
  Kova_Glove_Interaction_Message* bus = GetMessage();
  if (bus == nullptr) return;
  const auto data =
      Kova_Glove_Interaction_Object_Event_Data::Instance(ObjectId, objectType, handType, eventType);
  bus->DispenseMessage(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent,
                       &data);
}

void KovaInteractionManager::DispenseMessageHandEvent(int32_t ObjectId, EHandType handType,
                                                      EEventHandType eventType) {
  Kova_Glove_Interaction_Message* bus = GetMessage();
  if (bus == nullptr) return;
  const auto data = Kova_Glove_Interaction_Hand_Event_Data::Instance(ObjectId, handType, eventType);
  bus->DispenseMessage(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageHandEvent,
                       &data);
}

}  // namespace Kova_Interaction_Core

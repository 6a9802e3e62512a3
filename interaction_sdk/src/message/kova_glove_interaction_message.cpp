/*
 * Builds the event records sent to the application and dispatches them to the receivers stored
 * under a message key. The Instance functions only fill in a record, Entry finds or creates the
 * receiver list for a key, and DispenseMessage calls a copy of that list.
 */
#include "interaction_sdk/message/kova_glove_interaction_message.h"

namespace Kova_Interaction_Interface {

Kova_Glove_Interaction_Object_Event_Data Kova_Glove_Interaction_Object_Event_Data::Instance(
    int32_t ObjectId, EObject_Type objectType, EHandType handType, EEventObjectType eventType) {
  Kova_Glove_Interaction_Object_Event_Data data;
  data.mObjectId = ObjectId;
  data.mObjectType = objectType;
  data.mHandType = handType;
  data.mEventType = eventType;
  return data;
}

Kova_Glove_Interaction_Hand_Event_Data Kova_Glove_Interaction_Hand_Event_Data::Instance(
    int32_t ObjectId, EHandType handType, EEventHandType eventType) {
  Kova_Glove_Interaction_Hand_Event_Data data;
  data.mObjectId = ObjectId;
  data.mHandType = handType;
  data.mEventType = eventType;
  return data;
}

}  // namespace Kova_Interaction_Interface

namespace Kova_Interaction_Core {

// With create false an unknown key gives null and the table is unchanged. The key is copied into
// an owned string only on insertion, so the caller's view need not outlive the call.
AppMessageFun* Kova_Glove_Interaction_Message::Entry(std::string_view messageKey, bool create) {
  auto it = dicMessage.find(messageKey);
  if (it != dicMessage.end()) return &it->second;
  if (!create) return nullptr;
  return &dicMessage.emplace(std::string(messageKey), AppMessageFun{}).first->second;
}

// A message nobody has registered for is dropped silently. After the copy the iterator is not used
// again, so a callback may even remove the entry being dispatched.
void Kova_Glove_Interaction_Message::DispenseMessage(std::string_view messageKey,
                                                     const AppMessageParam& param1,
                                                     const AppMessageParam& param2) {
  auto it = dicMessage.find(messageKey);
  if (it == dicMessage.end()) return;
  const AppMessageFun snapshot = it->second;  // changes by callbacks count from the next one
  snapshot.Invoke(messageKey, param1, param2);
}

}  // namespace Kova_Interaction_Core

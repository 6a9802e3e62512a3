/*
 * Delivers events to the application's receivers and builds the data records that those events
 * carry. Receivers sit in two maps, one by message key and one by message key and object id. Entry
 * and ObjectEntry find or create the lists, and DispenseMessage joins the two that fit an event
 * into one round of calls.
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

// Returns a pointer into the map, so a caller changes the stored list itself. With `create` false
// an unknown key gives null and the map does not grow.
AppMessageFun* Kova_Glove_Interaction_Message::Entry(std::string_view messageKey, bool create) {
  auto it = dicMessage.find(messageKey);
  if (it != dicMessage.end()) return &it->second;
  if (!create) return nullptr;
  return &dicMessage.emplace(std::string(messageKey), AppMessageFun{}).first->second;
}

AppMessageFun* Kova_Glove_Interaction_Message::ObjectEntry(std::string_view messageKey,
                                                           int32_t objectId, bool create) {
  auto it = objectMessage_.find(messageKey);
  if (it == objectMessage_.end()) {
    // A plain lookup must leave no trace, so neither the key's inner map nor the object's list is
    // added for it.
    if (!create) return nullptr;
    it = objectMessage_
             .emplace(std::string(messageKey), std::unordered_map<int32_t, AppMessageFun>{})
             .first;
  }
  auto& byId = it->second;
  auto found = byId.find(objectId);
  if (found != byId.end()) return &found->second;
  if (!create) return nullptr;
  return &byId.emplace(objectId, AppMessageFun{}).first->second;
}

void Kova_Glove_Interaction_Message::DispenseMessage(std::string_view messageKey,
                                                     const AppMessageParam& param1,
                                                     const AppMessageParam& param2) {
  // The receivers of the named object's events, if any, take their turns among the others.
  // Copies share the entries of this moment, so changes by callbacks count from the next one.
  AppMessageFun forObject;
  // Only object events carry an id that is matched here. An event for object 5 also reaches the
  // list kept for 5 under this key, not the one for 6; hand events go to the general list alone.
  if (auto* data =
          std::get_if<const Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data*>(
              &param1);
      data != nullptr && *data != nullptr) {
    if (AppMessageFun* list = ObjectEntry(messageKey, (*data)->mObjectId, false)) forObject = *list;
  }
  auto it = dicMessage.find(messageKey);
  if (it == dicMessage.end() && forObject.empty()) return;
  const AppMessageFun all = it != dicMessage.end() ? it->second : AppMessageFun{};
  AppMessageFun::InvokeMerged(all, forObject, messageKey, param1, param2);
}

}  // namespace Kova_Interaction_Core

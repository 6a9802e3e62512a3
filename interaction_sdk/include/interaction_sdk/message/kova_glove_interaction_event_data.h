#pragma once
// The two event records of the application bus: what happened to an object, and what a hand
// did. A new record is made for every event.

#include <cstdint>

#include "engine/ref.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {
class Kova_Glove_Interaction_Hand;
}

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::EEventHandType;
using Kova_Interaction_Core::EEventObjectType;
using Kova_Interaction_Core::EHandType;
using Kova_Interaction_Core::EObject_Type;

struct Kova_Glove_Interaction_Object_Event_Data {
  int32_t mObjectId = -1;
  EObject_Type mObjectType = EObject_Type::ECommon;
  EHandType mHandType = EHandType::EHandLeft;
  EEventObjectType mEventType = EEventObjectType::ENone;
  // The causing hand; only the factory that takes a hand sets it.
  engine::Ref<Kova_Interaction_Core::Kova_Glove_Interaction_Hand> mHand;

  static Kova_Glove_Interaction_Object_Event_Data Instance(int32_t ObjectId,
                                                           EObject_Type objectType,
                                                           EHandType handType,
                                                           EEventObjectType eventType);
  // The hand type follows the hand's side; no hand gives ENone.
  static Kova_Glove_Interaction_Object_Event_Data Instance(
      int32_t ObjectId, EObject_Type objectType,
      Kova_Interaction_Core::Kova_Glove_Interaction_Hand* hand, EEventObjectType eventType);
};

struct Kova_Glove_Interaction_Hand_Event_Data {
  int32_t mObjectId = -1;
  EEventHandType mEventType = EEventHandType::ENone;
  EHandType mHandType = EHandType::EHandLeft;

  static Kova_Glove_Interaction_Hand_Event_Data Instance(int32_t ObjectId, EHandType handType,
                                                         EEventHandType eventType);
};

}  // namespace Kova_Interaction_Interface

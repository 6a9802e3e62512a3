// The application events of a test scene, recorded as (kind, type, object id, hand).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interaction_sdk/message/kova_interaction_manager.h"

namespace object_test {

using namespace Kova_Interaction_Core;

// One application event: "object" or "hand", its type number, the object id and the hand.
struct Event {
  std::string kind;
  int type;
  int32_t id;
  EHandType hand;
  friend bool operator==(const Event&, const Event&) = default;
};
inline void PrintTo(const Event& e, std::ostream* os) {
  *os << e.kind << "(" << e.type << ", id " << e.id << ", hand " << static_cast<int>(e.hand) << ")";
}
inline Event ObjectEvent(EEventObjectType t, int32_t id, EHandType h) {
  return {"object", static_cast<int>(t), id, h};
}
inline Event HandEvent(EEventHandType t, int32_t id, EHandType h) {
  return {"hand", static_cast<int>(t), id, h};
}

// Listens to the current interaction manager's application bus.
class EventTrace {
 public:
  void Listen() {
    using Keys = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;
    KovaInteractionManager::GetMessage()->RegisterMessage(this, &EventTrace::OnEvent,
                                                          Keys::messageObjectEvent);
    KovaInteractionManager::GetMessage()->RegisterMessage(this, &EventTrace::OnEvent,
                                                          Keys::messageHandEvent);
  }
  void OnEvent(std::string_view, const AppMessageParam& p1, const AppMessageParam&) {
    using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
    using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;
    if (auto* o = std::get_if<const Kova_Glove_Interaction_Object_Event_Data*>(&p1)) {
      events.push_back(
          {"object", static_cast<int>((*o)->mEventType), (*o)->mObjectId, (*o)->mHandType});
    }
    if (auto* h = std::get_if<const Kova_Glove_Interaction_Hand_Event_Data*>(&p1)) {
      events.push_back(
          {"hand", static_cast<int>((*h)->mEventType), (*h)->mObjectId, (*h)->mHandType});
    }
  }

  std::vector<Event> events;
};

}  // namespace object_test

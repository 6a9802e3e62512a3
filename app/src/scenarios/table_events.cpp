#include "app/scenarios/table_events.h"

#include <cstdio>
#include <ostream>
#include <variant>

#include "interaction_sdk/message/kova_interaction_manager.h"

namespace kova_app {

using namespace Kova_Interaction_Core;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;
using Keys = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;

namespace {

constexpr std::string_view kHandTypes[] = {"ENone",  "EClap", "EPoke",   "EPinch",
                                           "EThrow", "ELift", "ERelease"};
constexpr std::string_view kObjectTypes[] = {"ENone", "EClap", "EPoke",    "EPinch",
                                             "EMove", "ELift", "ERelease", "EStatic"};

template <size_t N>
std::string_view NameIn(const std::string_view (&names)[N], int value) {
  return value >= 0 && static_cast<size_t>(value) < N ? names[value] : std::string_view("?");
}

}  // namespace

std::string_view TableEvent::key() const {
  return hand ? Keys::messageHandEvent : Keys::messageObjectEvent;
}

std::string_view TableEvent::typeName() const {
  return hand ? NameIn(kHandTypes, type) : NameIn(kObjectTypes, type);
}

std::string_view HandTypeName(EHandType hand) {
  switch (hand) {
    case EHandType::EHandLeft:
      return "EHandLeft";
    case EHandType::EHandRight:
      return "EHandRight";
    default:
      return "ENone";
  }
}

TableEvent HandEventOf(EEventHandType type, int32_t id, EHandType hand) {
  TableEvent e;
  e.hand = true;
  e.type = static_cast<int>(type);
  e.objectId = id;
  e.handType = hand;
  return e;
}

TableEvent ObjectEventOf(EEventObjectType type, int32_t id, EHandType hand) {
  TableEvent e;
  e.type = static_cast<int>(type);
  e.objectId = id;
  e.handType = hand;
  return e;
}

std::string Describe(const TableEvent& e) {
  return std::string(e.hand ? "hand " : "object ") + std::string(e.typeName()) + " id " +
         std::to_string(e.objectId) + " " + std::string(HandTypeName(e.handType));
}

void PrintTo(const TableEvent& e, std::ostream* os) {
  *os << Describe(e);
}

std::string ToJsonLine(const TableEvent& e) {
  char time[32];
  std::snprintf(time, sizeof time, "%.4f", e.time);
  std::string line = std::string("{\"time\":") + time + ",\"key\":\"" + std::string(e.key()) +
                     "\",\"mObjectId\":" + std::to_string(e.objectId);
  if (!e.hand) {
    line += std::string(",\"mObjectType\":\"") +
            (e.objectType == EObject_Type::EButton ? "EButton" : "ECommon") + "\"";
  }
  line += ",\"mHandType\":\"" + std::string(HandTypeName(e.handType)) + "\",\"mEventType\":\"" +
          std::string(e.typeName()) + "\"}";
  return line;
}

namespace {
std::function<void(bool)>& ListeningHook() {
  static std::function<void(bool)> hook;
  return hook;
}
}  // namespace

void SetTraceListeningHook(std::function<void(bool listening)> hook) {
  ListeningHook() = std::move(hook);
}

TableEventRecorder::~TableEventRecorder() {
  Stop();
}

void TableEventRecorder::Listen(std::function<double()> clock) {
  Stop();
  clock_ = std::move(clock);
  events.reserve(64);  // an interaction's events are recorded in its frames without allocating
  if (Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage()) {
    bus->RegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageObjectEvent);
    bus->RegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageHandEvent);
    listening_ = true;
    if (ListeningHook()) ListeningHook()(true);
  }
}

void TableEventRecorder::Stop() {
  if (!listening_) return;
  listening_ = false;
  if (ListeningHook()) ListeningHook()(false);
  if (Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage()) {
    bus->UnRegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageObjectEvent);
    bus->UnRegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageHandEvent);
  }
}

void TableEventRecorder::OnEvent(std::string_view, const AppMessageParam& p1,
                                 const AppMessageParam&) {
  TableEvent e;
  e.time = clock_ ? clock_() : 0.0;
  if (auto* o = std::get_if<const Kova_Glove_Interaction_Object_Event_Data*>(&p1)) {
    e.type = static_cast<int>((*o)->mEventType);
    e.objectId = (*o)->mObjectId;
    e.handType = (*o)->mHandType;
    e.objectType = (*o)->mObjectType;
  } else if (auto* h = std::get_if<const Kova_Glove_Interaction_Hand_Event_Data*>(&p1)) {
    e.hand = true;
    e.type = static_cast<int>((*h)->mEventType);
    e.objectId = (*h)->mObjectId;
    e.handType = (*h)->mHandType;
  } else {
    return;
  }
  events.push_back(e);
}

}  // namespace kova_app

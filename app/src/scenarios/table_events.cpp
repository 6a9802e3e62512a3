/*
 * Turns the hand and object messages of the interaction bus into flat TableEvent records, and
 * writes and reads those as JSON lines. TableEventRecorder registers one callback under both
 * message keys and appends what arrives, stamped with the caller's clock, to events. TraceText
 * puts such a list between a schema line and a completion line, and ReadTableEvent parses a single
 * event line back. Both directions use the same name tables and key strings, so renaming an entry
 * also changes which existing traces can be read.
 */
#include "app/scenarios/table_events.h"

#include <cmath>
#include <ostream>
#include <variant>

#include "interaction_sdk/message/kova_interaction_manager.h"

namespace kova_app {

using namespace Kova_Interaction_Core;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;
using Keys = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;

namespace {

// Indexed by the integer value of the event type, so the order must follow the enum. The two
// tables part at index 4, which is EThrow for a hand and EMove for an object.
constexpr std::string_view kHandTypes[] = {"ENone",  "EClap", "EPoke",   "EPinch",
                                           "EThrow", "ELift", "ERelease"};
constexpr std::string_view kObjectTypes[] = {"ENone", "EClap", "EPoke",    "EPinch",
                                             "EMove", "ELift", "ERelease", "EStatic"};

template <size_t N>
std::string_view NameIn(const std::string_view (&names)[N], int value) {
  // The sign is tested before the cast, since a negative int would become a huge size_t. The "?"
  // result also ends the search in ReadTableEvent, so no table may contain it.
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

// Leaves hand and objectType at the defaults of TableEvent; a caller that needs another object
// type sets it afterwards.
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

Json TableEventJson(const TableEvent& e, double time) {
  Json j = Json::object();
  j["time_s"] = JsonNumber(time);
  j["key"] = std::string(e.key());
  j["object_id"] = e.objectId;
  // Only object events carry this field, and any type other than EButton is written, and so read
  // back, as ECommon.
  if (!e.hand) j["object_type"] = e.objectType == EObject_Type::EButton ? "EButton" : "ECommon";
  j["hand_type"] = std::string(HandTypeName(e.handType));
  j["event_type"] = std::string(e.typeName());
  return j;
}

// A time of 1.23456 becomes 12345.6, rounds to 12346 and is written as 1.2346. TableEventJson
// itself writes the time it is given.
std::string ToJsonLine(const TableEvent& e) {
  // To 0.1 ms, as the frames are far coarser: the same run gives the same line.
  return JsonText(TableEventJson(e, std::round(e.time * 1e4) / 1e4));
}

// With no events the text still has its first and last lines.
std::string TraceText(const std::vector<TableEvent>& events, bool complete) {
  std::string lines = JsonText({{"schema_version", kJsonSchemaVersion}}) + '\n';
  for (const TableEvent& e : events) lines += ToJsonLine(e) + '\n';
  return lines + JsonText({{"complete", complete}}) + '\n';
}

// Fields of e are filled as they are checked, so after a false return e may be half written and
// must not be used. Unknown extra keys are ignored.
bool ReadTableEvent(const Json& j, TableEvent& e) {
  if (!j.is_object()) return false;
  const auto time = j.find("time_s"), key = j.find("key"), id = j.find("object_id"),
             hand = j.find("hand_type"), type = j.find("event_type");
  if (time == j.end() || key == j.end() || id == j.end() || hand == j.end() || type == j.end() ||
      !key->is_string() || !hand->is_string() || !type->is_string() ||
      !ReadJsonNumber(*time, e.time) || !ReadJsonNumber(*id, e.objectId))
    return false;
  using Text = const std::string&;
  const std::string_view keyText = key->get_ref<Text>(), handText = hand->get_ref<Text>(),
                         typeText = type->get_ref<Text>();
  // The kind must be settled before the event type is looked up, because typeName() picks its
  // table by hand.
  if (keyText == Keys::messageHandEvent) {
    e.hand = true;
  } else if (keyText == Keys::messageObjectEvent) {
    e.hand = false;
  } else {
    return false;
  }
  // A separate flag is needed because ENone is itself a valid hand text, not a sign of failure.
  bool known = false;
  for (EHandType h : {EHandType::ENone, EHandType::EHandLeft, EHandType::EHandRight}) {
    if (handText == HandTypeName(h)) {
      e.handType = h;
      known = true;
    }
  }
  if (!known) return false;
  // Counts up until the name matches: "EThrow" stops at 4 for a hand event, but for an object
  // event it runs past EStatic at 7 to "?" and is refused.
  for (e.type = 0; e.typeName() != "?" && typeText != e.typeName(); ++e.type) {
  }
  if (e.typeName() == "?") return false;
  if (!e.hand) {
    const auto objectType = j.find("object_type");
    if (objectType == j.end() || !objectType->is_string()) return false;
    const std::string_view objectText = objectType->get_ref<Text>();
    if (objectText != "EButton" && objectText != "ECommon") return false;
    e.objectType = objectText == "EButton" ? EObject_Type::EButton : EObject_Type::ECommon;
  }
  return true;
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

// Stopping first keeps a second call from registering the callbacks twice. Earlier events are
// kept, and without a bus the recorder stays idle.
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

// Safe to repeat, as the flag is cleared before the hook runs. The bus is fetched again rather
// than remembered, since there may be none by now.
void TableEventRecorder::Stop() {
  if (!listening_) return;
  listening_ = false;
  if (ListeningHook()) ListeningHook()(false);
  if (Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage()) {
    bus->UnRegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageObjectEvent);
    bus->UnRegisterMessage(this, &TableEventRecorder::OnEvent, Keys::messageHandEvent);
  }
}

// The payload's type, not the message key, decides the kind of event. Values are copied out, so
// the record keeps no pointer into the message; other payloads are dropped.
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

// The application events of "TableScene_1" as a person's program would see them: every
// object and hand event of the interaction manager's application bus, with the scene time, in
// order; written as JSON lines for tools.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/json.h"
#include "interaction_sdk/message/kova_glove_interaction_message.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace kova_app {

struct TableEvent {
  double time = 0.0;  // scene time (s)
  bool hand = false;  // a hand event ("messageHandEvent"), else an object event
  int type = 0;       // EEventHandType or EEventObjectType, by number
  int32_t objectId = -1;
  Kova_Interaction_Core::EHandType handType = Kova_Interaction_Core::EHandType::ENone;
  Kova_Interaction_Core::EObject_Type objectType = Kova_Interaction_Core::EObject_Type::ECommon;

  std::string_view key() const;       // the bus key
  std::string_view typeName() const;  // "EPinch", ...
  friend bool operator==(const TableEvent& a, const TableEvent& b) {
    return a.hand == b.hand && a.type == b.type && a.objectId == b.objectId &&
           a.handType == b.handType;
  }
};

// Short forms for expected traces (time and object type are not compared).
TableEvent HandEventOf(Kova_Interaction_Core::EEventHandType type, int32_t id,
                       Kova_Interaction_Core::EHandType hand);
TableEvent ObjectEventOf(Kova_Interaction_Core::EEventObjectType type, int32_t id,
                         Kova_Interaction_Core::EHandType hand);

std::string_view HandTypeName(Kova_Interaction_Core::EHandType hand);
// "hand EPinch id 2 EHandLeft" (the time left out).
std::string Describe(const TableEvent& e);
void PrintTo(const TableEvent& e, std::ostream* os);
// The event as JSON, its time given apart: {"time_s":1.2345,"key":"messageHandEvent",
// "object_id":2,"hand_type":"EHandLeft","event_type":"EPinch"}; "object_type" (ECommon or
// EButton) after the id for object events.
Json TableEventJson(const TableEvent& e, double time);
// One line of the trace: the event with its time to 0.1 ms.
std::string ToJsonLine(const TableEvent& e);
// The whole trace file: the schema line, a line per event, and {"complete":...} at the end.
std::string TraceText(const std::vector<TableEvent>& events, bool complete);
// Reads what TableEventJson wrote; false for anything else.
bool ReadTableEvent(const Json& j, TableEvent& e);

// Told whenever a TableEventRecorder starts (true) or stops (false) listening: a recording
// of the run keeps the moments, so that its replay lists the events the run listed. Empty: none.
void SetTraceListeningHook(std::function<void(bool listening)> hook);

// Listens to the current interaction manager's application bus from Listen() to destruction.
class TableEventRecorder {
 public:
  TableEventRecorder() = default;
  ~TableEventRecorder();
  TableEventRecorder(const TableEventRecorder&) = delete;
  TableEventRecorder& operator=(const TableEventRecorder&) = delete;

  // `clock` gives the scene time of each event.
  void Listen(std::function<double()> clock);
  void Stop();

  std::vector<TableEvent> events;

 private:
  void OnEvent(std::string_view key, const Kova_Interaction_Core::AppMessageParam& p1,
               const Kova_Interaction_Core::AppMessageParam& p2);
  std::function<double()> clock_;
  bool listening_ = false;
};

}  // namespace kova_app

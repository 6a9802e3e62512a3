// The internal bus and the application bus: registration, removal, dispatch order and its
// re-entrancy rules, the event records and the manager's publishing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace {

using namespace Kova_Interaction_Core;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;
using ::testing::ElementsAre;

// Its text is "messageObjectStatic", which is why the expected log lines below spell out that
// name.
constexpr std::string_view kKey = Kova_MessageKey::messageObjectStatic;

// Logs every call as "<name>:<key>:<param1 int>"; an optional action runs inside the call.
struct Receiver {
  std::string name;
  // Borrowed, and shared by the receivers of a test, so that one list shows the order of calls
  // across them.
  std::vector<std::string>* log;
  // May change registrations or dispatch again, which is how the re-entrancy tests act from inside
  // a running dispatch.
  std::function<void()> during;

  void Handle(std::string_view key, const MessageParam& p1, const MessageParam&,
              const MessageParam&, const MessageParam&) {
    // A first parameter that is absent or not an int is logged as -1 instead of failing.
    log->push_back(name + ":" + std::string(key) + ":" + std::to_string(p1.AsInt().value_or(-1)));
    // Runs after the log line is written, so a receiver's own line comes before those of a
    // dispatch nested in it. An empty function is skipped, because calling one throws.
    if (during) during();
  }
  // Has the same signature as Handle but is a different member pointer, which lets a test check
  // that the handler is part of what identifies a registration.
  void Other(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
             const MessageParam&) {
    log->push_back(name + ":other");
  }
};

class MessageBus : public ::testing::Test {
 protected:
  // The bus is one instance for the whole process. Resetting it before a test drops registrations
  // left from elsewhere, and resetting it afterwards drops those that point at receivers local to
  // the test body.
  void SetUp() override { Kova_Interaction_Message::ResetForTests(); }
  void TearDown() override { Kova_Interaction_Message::ResetForTests(); }
  Kova_Interaction_Message& bus() { return Kova_Interaction_Message::GetInstance(); }
  std::vector<std::string> log;
};

TEST_F(MessageBus, KeysEqualTheirNames) {
  const std::string_view keys[] = {
      Kova_MessageKey::messagePinchObject,
      Kova_MessageKey::messageUnPinchObject,
      Kova_MessageKey::messageGetObjectById,
      Kova_MessageKey::messageObjectReset,
      Kova_MessageKey::messagePinchObject2,
      Kova_MessageKey::messageUnPinchObject2,
      Kova_MessageKey::messageFlyPinchObject,
      Kova_MessageKey::messageLiftObject,
      Kova_MessageKey::messagePinchOtherHandRelease,
      Kova_MessageKey::messageClap,
      Kova_MessageKey::messageReleaseClap,
      Kova_MessageKey::messageReleaseLiftObject,
      Kova_MessageKey::messageObjectStatic,
      Kova_MessageKey::messageObjectFreeMove,
      Kova_MessageKey::messageObjectchangePlaneMove,
      Kova_MessageKey::messageObjectchangeClap,
      Kova_MessageKey::messageObjectchangelift,
      Kova_MessageKey::messageObjectchangePoke,
      Kova_MessageKey::messageObjectchangestaticTwo,
      Kova_MessageKey::messageObjectchangePinch,
      Kova_MessageKey::messageObjectchangeThrowMove,
      Kova_MessageKey::messageObjectchangeRelease,
      Kova_MessageKey::messageObjectRemoveTrigger,
      Kova_MessageKey::messageObjectRemoveOtherCollision,
      Kova_MessageKey::messageObjectRemoveCollision,
  };
  // The count guards the fixed positions used below: adding a key in the middle of the array
  // shifts the later samples, so 18 and 23 must then move with it.
  EXPECT_EQ(std::size(keys), 25u);
  EXPECT_EQ(keys[0], "messagePinchObject");
  // The mixed capitals are part of the key. Receivers and senders match by text, so a tidied
  // spelling in only one place would break delivery.
  EXPECT_EQ(keys[18], "messageObjectchangestaticTwo");
  EXPECT_EQ(keys[23], "messageObjectRemoveOtherCollision");
  EXPECT_EQ(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent,
            "messageObjectEvent");
  EXPECT_EQ(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageHandEvent,
            "messageHandEvent");
  // Compares addresses, so it holds only if both calls return the same object and not merely equal
  // ones.
  EXPECT_EQ(&Kova_Interaction_Message::GetInstance(), &Kova_Interaction_Message::GetInstance());
}

// Registrations form an ordered list and not a set: the same receiver, handler and key may appear
// more than once, and each entry gets its own call in the order of registration.
TEST_F(MessageBus, DoubleRegistrationDeliversTwiceAndOneRemovalLeavesOne) {
  Receiver a{"a", &log, {}};
  Receiver b{"b", &log, {}};
  bus().RegisterMessage(&a, &Receiver::Handle, kKey);
  bus().RegisterMessage(&b, &Receiver::Handle, kKey);
  bus().RegisterMessage(&a, &Receiver::Handle, kKey);
  // Registered under another key, so the dispatches of kKey must not add an "a:other" line.
  bus().RegisterMessage(&a, &Receiver::Other, Kova_MessageKey::messageClap);
  bus().DispenseMessage(kKey, 7);
  EXPECT_THAT(log, ElementsAre("a:messageObjectStatic:7", "b:messageObjectStatic:7",
                               "a:messageObjectStatic:7"));

  // Removal takes the last equal registration; another handler of the same receiver, or the
  // same handler under another key, is a different registration.
  log.clear();
  // The list is a, b, a. Dropping the last match leaves a, b; dropping the first would leave b, a,
  // and the order expected below would fail.
  bus().UnRegisterMessage(&a, &Receiver::Handle, kKey);
  // Neither this call nor the next matches an entry: Other is registered only under messageClap,
  // and b only under kKey. Both must leave the list as it is.
  bus().UnRegisterMessage(&a, &Receiver::Other, kKey);
  bus().UnRegisterMessage(&b, &Receiver::Handle, Kova_MessageKey::messageClap);
  bus().DispenseMessage(kKey, 8);
  EXPECT_THAT(log, ElementsAre("a:messageObjectStatic:8", "b:messageObjectStatic:8"));
}

TEST_F(MessageBus, SelfRemovalMidDispatchLetsTheOthersRun) {
  Receiver a{"a", &log, {}};
  Receiver b{"b", &log, {}};
  Receiver c{"c", &log, {}};
  // The entry being called disappears during its own call. The dispatch must neither stop there
  // nor skip b, which stands right after it.
  a.during = [&] { bus().UnRegisterMessage(&a, &Receiver::Handle, kKey); };
  // A receiver added during a dispatch is first called by the next one.
  b.during = [&] { bus().RegisterMessage(&c, &Receiver::Handle, kKey); };
  bus().RegisterMessage(&a, &Receiver::Handle, kKey);
  bus().RegisterMessage(&b, &Receiver::Handle, kKey);
  bus().DispenseMessage(kKey, 1);
  EXPECT_THAT(log, ElementsAre("a:messageObjectStatic:1", "b:messageObjectStatic:1"));

  log.clear();
  // Without this b would register c once more during the second dispatch, leaving c in the list
  // twice.
  b.during = nullptr;
  // The removal of a has now taken full effect, and c follows b because new registrations go to
  // the end.
  bus().DispenseMessage(kKey, 2);
  EXPECT_THAT(log, ElementsAre("b:messageObjectStatic:2", "c:messageObjectStatic:2"));
}

TEST_F(MessageBus, NestedDispatchCompletesBeforeTheOuterGoesOn) {
  Receiver outer{"outer", &log, {}};
  Receiver inner{"inner", &log, {}};
  Receiver last{"last", &log, {}};
  // This dispatch runs inside outer's handler, with another key and another value, while `last` is
  // still waiting for its turn.
  outer.during = [&] { bus().DispenseMessage(Kova_MessageKey::messageObjectchangePinch, 5); };
  bus().RegisterMessage(&outer, &Receiver::Handle, Kova_MessageKey::messagePinchObject);
  bus().RegisterMessage(&last, &Receiver::Handle, Kova_MessageKey::messagePinchObject);
  bus().RegisterMessage(&inner, &Receiver::Handle, Kova_MessageKey::messageObjectchangePinch);
  bus().DispenseMessage(Kova_MessageKey::messagePinchObject, 4);
  // The inner call is logged between the two outer ones, and `last` still receives 4, so the
  // nested value 5 does not leak into the outer dispatch.
  EXPECT_THAT(log, ElementsAre("outer:messagePinchObject:4", "inner:messageObjectchangePinch:5",
                               "last:messagePinchObject:4"));
}

TEST_F(MessageBus, KeyWithoutReceiversIsASilentNoOp) {
  Receiver a{"a", &log, {}};
  bus().DispenseMessage(kKey, 1);  // never registered
  // Dispatching does not create an entry for the key; only a registration does.
  EXPECT_FALSE(bus().HasKey(kKey));
  // Removing from a key that was never registered is allowed and changes nothing.
  bus().UnRegisterMessage(&a, &Receiver::Handle, kKey);  // nothing to remove
  bus().RegisterMessage(&a, &Receiver::Handle, kKey);
  bus().UnRegisterMessage(&a, &Receiver::Handle, kKey);
  bus().DispenseMessage(kKey, 2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(bus().HasKey(kKey));  // the entry stays, empty
  // HasKey therefore tells whether a key has an entry, not whether anyone listens; ReceiverCount
  // answers the second question.
  EXPECT_EQ(bus().ReceiverCount(kKey), 0u);
}

// A parameter remembers the kind it was built from, and its accessors do not convert. Asking for
// another kind gives an empty optional or a null pointer, so a handler can test for a bad payload
// instead of reading a wrong value.
TEST_F(MessageBus, PayloadOfTheWrongKindReadsAsAbsent) {
  int32_t id = 3;
  Kova_Id_List ids{1, 2};
  const MessageParam values[] = {MessageParam{}, MessageParam(id), MessageParam(true),
                                 MessageParam(EHandType::EHandRight), MessageParam(&ids)};
  EXPECT_TRUE(values[0].absent());
  EXPECT_EQ(values[1].AsInt(), 3);
  EXPECT_FALSE(values[1].AsBool().has_value());
  EXPECT_EQ(values[2].AsBool(), true);
  // true is not readable as the int 1, and in the same way EHandRight below is not readable as 2,
  // although that is its number.
  EXPECT_FALSE(values[2].AsInt().has_value());
  EXPECT_EQ(values[3].AsHandType(), EHandType::EHandRight);
  EXPECT_FALSE(values[3].AsInt().has_value());
  // The list travels as a pointer and the same address comes back, so the sender must keep the
  // list alive while it is being read.
  EXPECT_EQ(values[4].AsIdList(), &ids);
  EXPECT_EQ(values[4].AsItemList(), nullptr);
  EXPECT_EQ(values[1].AsComponent<KovaInteractionManager>(), nullptr);
}

TEST(EventData, DefaultsAndFactories) {
  const Kova_Glove_Interaction_Object_Event_Data object;
  EXPECT_EQ(object.mObjectId, -1);
  EXPECT_EQ(object.mObjectType, EObject_Type::ECommon);
  // The hand defaults to left and not to ENone, so an untouched record cannot be recognised by its
  // hand; the id of -1 and the event ENone show that it is unset.
  EXPECT_EQ(object.mHandType, EHandType::EHandLeft);
  EXPECT_EQ(object.mEventType, EEventObjectType::ENone);
  EXPECT_EQ(object.mHand.id(), engine::ObjectId{});
  const Kova_Glove_Interaction_Hand_Event_Data hand;
  EXPECT_EQ(hand.mObjectId, -1);
  EXPECT_EQ(hand.mEventType, EEventHandType::ENone);
  EXPECT_EQ(hand.mHandType, EHandType::EHandLeft);

  const auto o = Kova_Glove_Interaction_Object_Event_Data::Instance(
      12, EObject_Type::EButton, EHandType::EHandRight, EEventObjectType::EPoke);
  EXPECT_EQ(o.mObjectId, 12);
  EXPECT_EQ(o.mObjectType, EObject_Type::EButton);
  EXPECT_EQ(o.mHandType, EHandType::EHandRight);
  EXPECT_EQ(o.mEventType, EEventObjectType::EPoke);
  // The factory takes no hand object, so mHand keeps its default, empty id until someone sets it.
  EXPECT_EQ(o.mHand.id(), engine::ObjectId{});
  const auto h =
      Kova_Glove_Interaction_Hand_Event_Data::Instance(4, EHandType::ENone, EEventHandType::EThrow);
  EXPECT_EQ(h.mObjectId, 4);
  EXPECT_EQ(h.mHandType, EHandType::ENone);
  EXPECT_EQ(h.mEventType, EEventHandType::EThrow);
}

// Pins the numbers behind the names, so that inserting or reordering enumerators fails here. The
// event logs below print these numbers too.
TEST(EnumerationValues, AreTheStoredNumbers) {
  EXPECT_EQ(int(EHandType::EHandRight), 2);
  EXPECT_EQ(int(Kova_Glove_Interaction_Finger_Type::ENone), -1);
  EXPECT_EQ(int(Kova_Glove_Interaction_Finger_Type::EPinky), 4);
  EXPECT_EQ(int(Kova_Glove_Finger_bone_Type::EMax), 5);
  EXPECT_EQ(int(E_Hand_State::ERelease), -1);
  EXPECT_EQ(int(E_Hand_State::EPinch), 2);
  EXPECT_EQ(int(E_Hand_State::EClap), 5);
  EXPECT_EQ(int(Kova_Glove_Gesture_Recognition_State::EHandPlane), 4);
  EXPECT_EQ(int(EEventObjectType::EStatic), 7);
  EXPECT_EQ(int(EEventHandType::EThrow), 4);
  EXPECT_EQ(int(E_Object_State::EStatic), 1);
  EXPECT_EQ(int(E_Object_State::EMove), 2);
  // Numbers do not carry over between enumerations: EPinch is 3 as an object state but 2 as a hand
  // state.
  EXPECT_EQ(int(E_Object_State::EPinch), 3);
  EXPECT_EQ(int(E_Object_State::EPoke), 6);
  EXPECT_EQ(int(E_Interface_Hand_State::ELift), 4);
  EXPECT_EQ(int(KovaObjectMoveType::EFree), 3);
  EXPECT_EQ(int(Kova_Object_Pinch_Type::EDouble), 3);
  // Pinch sides convert from hand types by number.
  EXPECT_EQ(int(Kova_Object_Pinch_Type::ELeft), int(EHandType::EHandLeft));
  EXPECT_EQ(int(Kova_Object_Pinch_Type::ERight), int(EHandType::EHandRight));
}

// Records what the application bus delivers.
struct EventLog {
  std::vector<std::string> lines;
  // The parameters are variants that hold pointers to records, so get_if yields a pointer to a
  // pointer, hence the (*o)->. Any other first parameter leaves just the key in the line.
  void OnEvent(std::string_view key, const AppMessageParam& p1, const AppMessageParam& p2) {
    std::string line(key);
    if (auto* o = std::get_if<const Kova_Glove_Interaction_Object_Event_Data*>(&p1)) {
      line += " object " + std::to_string((*o)->mObjectId) + " hand " +
              std::to_string(int((*o)->mHandType)) + " event " +
              std::to_string(int((*o)->mEventType));
    } else if (auto* h = std::get_if<const Kova_Glove_Interaction_Hand_Event_Data*>(&p1)) {
      line += " object " + std::to_string((*h)->mObjectId) + " hand " +
              std::to_string(int((*h)->mHandType)) + " event " +
              std::to_string(int((*h)->mEventType));
    }
    // monostate stands for a parameter that was not given. The manager's events carry a single
    // record, so this suffix would make the comparison fail if a second one slipped in.
    if (!std::holds_alternative<std::monostate>(p2)) line += " with param2";
    lines.push_back(line);
  }
};

TEST(InteractionManager, PublishesOnItsBusOnlyWhileItExists) {
  using Key = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;
  EventLog events;
  // Without a manager nothing is published and there is no bus.
  KovaInteractionManager::DispenseMessageHandEvent(1, EHandType::EHandLeft, EEventHandType::EPinch);
  EXPECT_EQ(KovaInteractionManager::GetMessage(), nullptr);

  engine::World world;
  auto& manager = world.CreateObject("Manager").AddComponent<KovaInteractionManager>();
  // The manager is the instance as soon as the component is added, with no frame run in between.
  // This and the bus check are ASSERTs because the code after them dereferences the bus.
  ASSERT_EQ(KovaInteractionManager::Instance(), &manager);
  Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage();
  // The bus is a member of the manager, so this pointer is good only as long as the manager
  // exists.
  ASSERT_EQ(bus, &manager.mMessage);
  bus->RegisterMessage(&events, &EventLog::OnEvent, Key::messageObjectEvent);
  bus->RegisterMessage(&events, &EventLog::OnEvent, Key::messageHandEvent);
  KovaInteractionManager::DispenseMessageObjectEvent(
      5, EObject_Type::ECommon, EHandType::EHandRight, EEventObjectType::EMove);
  KovaInteractionManager::DispenseMessageHandEvent(5, EHandType::EHandRight,
                                                   EEventHandType::EThrow);
  // Removes only the hand registration. The ERelease sent next must leave no line, while the
  // object registration stays in place for the check after the manager is destroyed.
  bus->UnRegisterMessage(&events, &EventLog::OnEvent, Key::messageHandEvent);
  KovaInteractionManager::DispenseMessageHandEvent(5, EHandType::EHandRight,
                                                   EEventHandType::ERelease);
  // Both lines end in event 4, but from different enumerations: EMove for the object event and
  // EThrow for the hand event. The key tells them apart.
  EXPECT_THAT(events.lines, ElementsAre("messageObjectEvent object 5 hand 2 event 4",
                                        "messageHandEvent object 5 hand 2 event 4"));

  world.Destroy(manager.gameObject());
  // One frame runs between Destroy and the checks, so the test requires only that the manager is
  // gone by then.
  world.Frame(0.01f);
  EXPECT_EQ(KovaInteractionManager::Instance(), nullptr);
  // Goes through the static call and not through `bus`, which pointed into the destroyed manager.
  // It must do nothing, so the log stays at two lines.
  KovaInteractionManager::DispenseMessageObjectEvent(
      5, EObject_Type::ECommon, EHandType::EHandRight, EEventObjectType::EMove);
  EXPECT_EQ(events.lines.size(), 2u);
}

}  // namespace

namespace {

// Writes its name and the event's object into one shared log.
struct NamedLog {
  std::vector<std::string>* lines;
  std::string name;
  void OnEvent(std::string_view, const AppMessageParam& p1, const AppMessageParam&) {
    auto* o = std::get_if<const Kova_Glove_Interaction_Object_Event_Data*>(&p1);
    // A dash marks a call whose first parameter is not an object record, as when only the key is
    // dispatched.
    lines->push_back(name + ":" + (o != nullptr ? std::to_string((*o)->mObjectId) : "-"));
  }
};

TEST(ApplicationBus, AnObjectsReceiversHearOnlyItsEventsInTheirTurnAmongTheOthers) {
  using Key = Kova_Glove_Interaction_Message::Kova_MessageMessageKey;
  // The application bus works on its own here, without a manager or a world.
  Kova_Glove_Interaction_Message bus;
  std::vector<std::string> lines;
  NamedLog all1{&lines, "all1"}, for5{&lines, "for5"}, all2{&lines, "all2"}, for7{&lines, "for7"};
  NamedLog for5again{&lines, "for5again"};
  // Receivers of the whole key and of single objects are registered alternately, so the log would
  // show it if the bus called one group before the other.
  bus.RegisterMessage(&all1, &NamedLog::OnEvent, Key::messageObjectEvent);
  bus.RegisterObjectMessage(&for5, &NamedLog::OnEvent, Key::messageObjectEvent, 5);
  bus.RegisterMessage(&all2, &NamedLog::OnEvent, Key::messageObjectEvent);
  bus.RegisterObjectMessage(&for7, &NamedLog::OnEvent, Key::messageObjectEvent, 7);
  bus.RegisterObjectMessage(&for5again, &NamedLog::OnEvent, Key::messageObjectEvent, 5);
  auto send = [&](int32_t id) {
    // The record lives only until `send` returns and is passed by pointer, so a receiver that
    // needs its contents later must copy them.
    const auto data = Kova_Glove_Interaction_Object_Event_Data::Instance(
        id, EObject_Type::ECommon, EHandType::EHandLeft, EEventObjectType::EStatic);
    bus.DispenseMessage(Key::messageObjectEvent, &data);
  };
  // Object 5 reaches both of its own receivers and both general ones in registration order; for7
  // is passed over.
  send(5);
  EXPECT_THAT(lines, ElementsAre("all1:5", "for5:5", "all2:5", "for5again:5"));
  lines.clear();
  // No receiver is registered for object 9, so only the general ones are called.
  send(9);
  EXPECT_THAT(lines, ElementsAre("all1:9", "all2:9"));
  lines.clear();
  bus.DispenseMessage(Key::messageObjectEvent);  // no record: only the key's receivers
  EXPECT_THAT(lines, ElementsAre("all1:-", "all2:-"));
  lines.clear();
  bus.UnRegisterObjectMessage(&for5, &NamedLog::OnEvent, Key::messageObjectEvent, 5);
  // for5again was registered for object 5, so this removal for object 7 matches nothing. The
  // object id is part of a registration's identity, and for5again must still be called below.
  bus.UnRegisterObjectMessage(&for5again, &NamedLog::OnEvent, Key::messageObjectEvent, 7);
  send(5);
  EXPECT_THAT(lines, ElementsAre("all1:5", "all2:5", "for5again:5"));
}

}  // namespace

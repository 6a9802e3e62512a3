#pragma once
// The internal message bus of the interaction layer: hands, colliders, items and managers
// never call each other's state-changing operations; they send one of the keys of
// Kova_MessageKey with up to four payload values, and every receiver checks the key first.
//
// Dispatch is synchronous on the calling thread and may nest. Each dispatch calls the entries
// present when it began: a receiver registered or removed by a callback counts from the next
// dispatch, so a receiver that removes itself lets the others of the same dispatch run.
// Registration, removal and dispatch happen on the engine thread; only the creation of the
// singleton is locked.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/callback_list.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

// The 25 keys; each value equals its name.
struct Kova_MessageKey {
  static constexpr std::string_view messagePinchObject = "messagePinchObject";
  static constexpr std::string_view messageUnPinchObject = "messageUnPinchObject";
  static constexpr std::string_view messageGetObjectById = "messageGetObjectById";
  static constexpr std::string_view messageObjectReset = "messageObjectReset";
  static constexpr std::string_view messagePinchObject2 = "messagePinchObject2";
  static constexpr std::string_view messageUnPinchObject2 = "messageUnPinchObject2";
  static constexpr std::string_view messageFlyPinchObject = "messageFlyPinchObject";
  static constexpr std::string_view messageLiftObject = "messageLiftObject";
  static constexpr std::string_view messagePinchOtherHandRelease = "messagePinchOtherHandRelease";
  static constexpr std::string_view messageClap = "messageClap";
  static constexpr std::string_view messageReleaseClap = "messageReleaseClap";
  static constexpr std::string_view messageReleaseLiftObject = "messageReleaseLiftObject";
  static constexpr std::string_view messageObjectStatic = "messageObjectStatic";
  static constexpr std::string_view messageObjectFreeMove = "messageObjectFreeMove";
  static constexpr std::string_view messageObjectchangePlaneMove = "messageObjectchangePlaneMove";
  static constexpr std::string_view messageObjectchangeClap = "messageObjectchangeClap";
  static constexpr std::string_view messageObjectchangelift = "messageObjectchangelift";
  static constexpr std::string_view messageObjectchangePoke = "messageObjectchangePoke";
  static constexpr std::string_view messageObjectchangestaticTwo = "messageObjectchangestaticTwo";
  static constexpr std::string_view messageObjectchangePinch = "messageObjectchangePinch";
  static constexpr std::string_view messageObjectchangeThrowMove = "messageObjectchangeThrowMove";
  static constexpr std::string_view messageObjectchangeRelease = "messageObjectchangeRelease";
  static constexpr std::string_view messageObjectRemoveTrigger = "messageObjectRemoveTrigger";
  static constexpr std::string_view messageObjectRemoveOtherCollision =
      "messageObjectRemoveOtherCollision";
  static constexpr std::string_view messageObjectRemoveCollision = "messageObjectRemoveCollision";
};

// The callback list of one key: (key, param1, param2, param3, param4).
using MessageFun = engine::CallbackList<std::string_view, const MessageParam&, const MessageParam&,
                                        const MessageParam&, const MessageParam&>;

class Kova_Interaction_Message {
 public:
  // The handler shape of a receiver class C.
  template <class C>
  using Handler = void (C::*)(std::string_view, const MessageParam&, const MessageParam&,
                              const MessageParam&, const MessageParam&);

  static Kova_Interaction_Message& GetInstance();

  template <class T, class C>
  void RegisterMessage(T* receiver, Handler<C> handler, std::string_view messageKey) {
    Entry(messageKey, true)->Add(receiver, handler);
  }
  // Removes the last registration of (receiver, handler) under the key; the key stays listed.
  template <class T, class C>
  void UnRegisterMessage(T* receiver, Handler<C> handler, std::string_view messageKey) {
    if (MessageFun* list = Entry(messageKey, false)) list->Remove(receiver, handler);
  }
  void DispenseMessage(std::string_view messageKey, const MessageParam& param1 = {},
                       const MessageParam& param2 = {}, const MessageParam& param3 = {},
                       const MessageParam& param4 = {});

  // Whether the key has an entry, and how many registrations it holds.
  bool HasKey(std::string_view messageKey) const;
  size_t ReceiverCount(std::string_view messageKey) const;

  // Tests start from an empty bus.
  static void ResetForTests();

 private:
  MessageFun* Entry(std::string_view messageKey, bool create);

  // std::map keeps entries in place while callbacks add keys during a dispatch.
  std::map<std::string, MessageFun, std::less<>> dicMessage;

  static inline std::unique_ptr<Kova_Interaction_Message> instance;
  static inline std::mutex _lock;
};

}  // namespace Kova_Interaction_Core

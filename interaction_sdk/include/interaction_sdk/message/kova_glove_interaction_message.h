#pragma once
// The application bus: two keys, each carrying one event record as param1 (param2 is always
// absent). Owned by the scene's KovaInteractionManager; same registration and dispatch rules
// as the internal bus.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/callback_list.h"
#include "interaction_sdk/message/kova_glove_interaction_event_data.h"

namespace Kova_Interaction_Core {

// The message module's marker type.
struct Kova_Glove_Interaction_Message_Interface {};

// A payload of the application bus: absent or one of the two event records (borrowed for the
// dispatch).
using AppMessageParam =
    std::variant<std::monostate,
                 const Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data*,
                 const Kova_Interaction_Interface::Kova_Glove_Interaction_Hand_Event_Data*>;

using AppMessageFun =
    engine::CallbackList<std::string_view, const AppMessageParam&, const AppMessageParam&>;

class Kova_Glove_Interaction_Message {
 public:
  struct Kova_MessageMessageKey {
    static constexpr std::string_view messageObjectEvent = "messageObjectEvent";
    static constexpr std::string_view messageHandEvent = "messageHandEvent";
  };

  template <class C>
  using Handler = void (C::*)(std::string_view, const AppMessageParam&, const AppMessageParam&);

  template <class T, class C>
  void RegisterMessage(T* receiver, Handler<C> handler, std::string_view messageKey) {
    Entry(messageKey, true)->Add(receiver, handler);
  }
  template <class T, class C>
  void UnRegisterMessage(T* receiver, Handler<C> handler, std::string_view messageKey) {
    if (AppMessageFun* list = Entry(messageKey, false)) list->Remove(receiver, handler);
  }
  // A receiver given as a function (application code, tests), removed by (receiver, name).
  void RegisterMessage(const void* receiver, engine::CallbackKey name, AppMessageFun::Function fun,
                       std::string_view messageKey) {
    Entry(messageKey, true)->Add(receiver, std::move(name), std::move(fun));
  }
  void UnRegisterMessage(const void* receiver, const engine::CallbackKey& name,
                         std::string_view messageKey) {
    if (AppMessageFun* list = Entry(messageKey, false)) list->Remove(receiver, name);
  }
  // A receiver of the object events of one object id only (an object's facade): it hears what
  // it would hear registered for the key, when the event names that id, in the same order
  // among the key's receivers, without being called for every other object's events.
  template <class T, class C>
  void RegisterObjectMessage(T* receiver, Handler<C> handler, std::string_view messageKey,
                             int32_t objectId) {
    ObjectEntry(messageKey, objectId, true)->Add(receiver, handler);
  }
  template <class T, class C>
  void UnRegisterObjectMessage(T* receiver, Handler<C> handler, std::string_view messageKey,
                               int32_t objectId) {
    if (AppMessageFun* list = ObjectEntry(messageKey, objectId, false)) {
      list->Remove(receiver, handler);
    }
  }
  void DispenseMessage(std::string_view messageKey, const AppMessageParam& param1 = {},
                       const AppMessageParam& param2 = {});

 private:
  AppMessageFun* Entry(std::string_view messageKey, bool create);
  AppMessageFun* ObjectEntry(std::string_view messageKey, int32_t objectId, bool create);

  std::map<std::string, AppMessageFun, std::less<>> dicMessage;
  // The receivers of one object id's events, by key and id.
  std::map<std::string, std::unordered_map<int32_t, AppMessageFun>, std::less<>> objectMessage_;
};

}  // namespace Kova_Interaction_Core

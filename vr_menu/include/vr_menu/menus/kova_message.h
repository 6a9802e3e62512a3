#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

// Message keys of the UI bus.
struct Kova_MessageMessageKey {
  static inline const std::string messageStateChange = "messageStateChange";
  static inline const std::string messageCalibrationResult = "messageCalibrationResult";
};

// Dynamically typed payload of a UI message: absent, a number, a flag, or a reference to a
// component or scene object. A receiver that finds another kind than it expects treats the
// value as absent.
using Kova_MessageParam =
    std::variant<std::monostate, int32_t, bool, engine::Ref<engine::Component>,
                 engine::Ref<engine::GameObject>>;

// Process-wide UI message bus: per key, a list of callbacks taking (key, param1, param2).
// The bus itself is used on the engine thread only; only its creation is locked.
class Kova_Message {
 public:
  using Callback =
      engine::CallbackList<const std::string&, const Kova_MessageParam&, const Kova_MessageParam&>;
  using Handler = void(const std::string&, const Kova_MessageParam&, const Kova_MessageParam&);

  // The single bus, created on first use under a process-wide lock. Any thread.
  static Kova_Message& GetInstance();
  // Tests: empties the bus.
  static void ResetForTests();

  std::map<std::string, Callback> dicMessage;

  // Adds the key with an empty list when missing, then appends the callback.
  template <class T, class C>
  void RegisterMessage(T* receiver,
                       void (C::*fun)(const std::string&, const Kova_MessageParam&,
                                      const Kova_MessageParam&),
                       const std::string& messageKey) {
    dicMessage[messageKey].Add(receiver, fun);
  }
  // A free function registered under (receiver, key).
  void RegisterMessage(const void* receiver, engine::CallbackKey key, std::function<Handler> fun,
                       const std::string& messageKey);
  // Removes one registration when the key exists; the key stays.
  template <class T, class C>
  void UnRegisterMessage(T* receiver,
                         void (C::*fun)(const std::string&, const Kova_MessageParam&,
                                        const Kova_MessageParam&),
                         const std::string& messageKey) {
    auto it = dicMessage.find(messageKey);
    if (it != dicMessage.end()) it->second.Remove(receiver, fun);
  }
  void UnRegisterMessage(const void* receiver, const engine::CallbackKey& key,
                         const std::string& messageKey);
  // Calls the key's callbacks with (messageKey, param1, param2) when there are any.
  void DispenseMessage(const std::string& messageKey, const Kova_MessageParam& param1,
                       const Kova_MessageParam& param2 = {});

 private:
  Kova_Message() = default;
};

}  // namespace KOVA::VRCalibration

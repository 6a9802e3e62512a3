/*
 * Passes messages between parts of the menu through one shared object that maps a string key to a
 * list of callbacks. The lock covers the creation of that object and not the use of its map.
 */
#include "vr_menu/menus/kova_message.h"

#include <memory>
#include <mutex>

namespace KOVA::VRCalibration {

namespace {
std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<Kova_Message>& Slot() {
  static std::unique_ptr<Kova_Message> instance;
  return instance;
}
}  // namespace

Kova_Message& Kova_Message::GetInstance() {
  std::lock_guard<std::mutex> guard(CreationLock());
  auto& slot = Slot();
  if (!slot) slot.reset(new Kova_Message());
  return *slot;
}

void Kova_Message::ResetForTests() {
  // Empties the map but keeps the object, so references from GetInstance stay valid.
  GetInstance().dicMessage.clear();
}

void Kova_Message::RegisterMessage(const void* receiver, engine::CallbackKey key,
                                   std::function<Handler> fun, const std::string& messageKey) {
  dicMessage[messageKey].Add(receiver, std::move(key), std::move(fun));
}

void Kova_Message::UnRegisterMessage(const void* receiver, const engine::CallbackKey& key,
                                     const std::string& messageKey) {
  // Uses find, so an unknown key adds no entry to the map; a list that loses its last callback
  // stays there.
  auto it = dicMessage.find(messageKey);
  if (it != dicMessage.end()) it->second.Remove(receiver, key);
}

void Kova_Message::DispenseMessage(const std::string& messageKey, const Kova_MessageParam& param1,
                                   const Kova_MessageParam& param2) {
  auto it = dicMessage.find(messageKey);
  if (it == dicMessage.end() || it->second.empty()) return;
  // A copy keeps the list alive should a callback change the bus while it runs.
  Callback callbacks = it->second;
  callbacks.Invoke(messageKey, param1, param2);
}

}  // namespace KOVA::VRCalibration

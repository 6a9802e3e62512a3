/*
 * Implements the internal bus: one shared instance, created on first use, that maps message keys
 * to receiver lists and calls them on dispatch. Receivers run inside DispenseMessage, before it
 * returns to the sender.
 */
#include "interaction_sdk/message/kova_interaction_message.h"

#include <atomic>

namespace Kova_Interaction_Core {

namespace {
std::atomic<Kova_Interaction_Message*> published{nullptr};
}  // namespace

// The usual call reads the published pointer and takes no lock. Callers racing on first use queue
// on the lock, and the later ones find the instance already made. The release store pairs with the
// acquire load, so a pointer seen there leads to a fully constructed bus.
Kova_Interaction_Message& Kova_Interaction_Message::GetInstance() {
  if (Kova_Interaction_Message* bus = published.load(std::memory_order_acquire)) return *bus;
  std::lock_guard<std::mutex> guard(_lock);
  if (!instance) instance.reset(new Kova_Interaction_Message());
  published.store(instance.get(), std::memory_order_release);
  return *instance;
}

// Drops the receivers but keeps the object, so the published pointer and references already handed
// out stay valid.
void Kova_Interaction_Message::ResetForTests() {
  std::lock_guard<std::mutex> guard(_lock);
  if (instance) instance->dicMessage.clear();
}

MessageFun* Kova_Interaction_Message::Entry(std::string_view messageKey, bool create) {
  auto it = dicMessage.find(messageKey);
  if (it != dicMessage.end()) return &it->second;
  if (!create) return nullptr;
  return &dicMessage.emplace(std::string(messageKey), MessageFun{}).first->second;
}

void Kova_Interaction_Message::DispenseMessage(std::string_view messageKey,
                                               const MessageParam& param1,
                                               const MessageParam& param2,
                                               const MessageParam& param3,
                                               const MessageParam& param4) {
  auto it = dicMessage.find(messageKey);
  if (it == dicMessage.end()) return;
  // A copy shares the entries of this moment, so changes made by the callbacks wait for the
  // next dispatch.
  const MessageFun snapshot = it->second;
  snapshot.Invoke(messageKey, param1, param2, param3, param4);
}

// Tells whether an entry exists, even one with no receivers; ReceiverCount gives 0 in both cases.
bool Kova_Interaction_Message::HasKey(std::string_view messageKey) const {
  return dicMessage.find(messageKey) != dicMessage.end();
}

size_t Kova_Interaction_Message::ReceiverCount(std::string_view messageKey) const {
  auto it = dicMessage.find(messageKey);
  return it == dicMessage.end() ? 0 : it->second.size();
}

}  // namespace Kova_Interaction_Core

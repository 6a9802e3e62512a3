// The keys of the internal bus a manager hears, each with its handler, and the registration of
// all of them at once when the manager is enabled or disabled.
#pragma once

#include <cstddef>
#include <string_view>

#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

template <class Manager>
struct MessageRoute {
  std::string_view key;
  Kova_Interaction_Message::Handler<Manager> handler;
};

template <class Manager, size_t N>
void SubscribeRoutes(Manager* manager, const MessageRoute<Manager> (&routes)[N], bool subscribe) {
  auto& bus = Kova_Interaction_Message::GetInstance();
  for (const MessageRoute<Manager>& route : routes) {
    if (subscribe) {
      bus.RegisterMessage(manager, route.handler, route.key);
    } else {
      bus.UnRegisterMessage(manager, route.handler, route.key);
    }
  }
}

}  // namespace Kova_Interaction_Core

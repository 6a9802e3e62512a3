#pragma once
// Short form of a dispatch on the internal bus, for the senders of this module.

#include <string_view>

#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

inline void SendMessage(std::string_view key, const MessageParam& param1 = {},
                        const MessageParam& param2 = {}, const MessageParam& param3 = {}) {
  Kova_Interaction_Message::GetInstance().DispenseMessage(key, param1, param2, param3);
}

}  // namespace Kova_Interaction_Core

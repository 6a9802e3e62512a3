/*
 * Records the earliest scene time at which an object-reset message arrives, listening from
 * construction to destruction.
 */
#include "trials/trials_resets.h"

#include <algorithm>
#include <utility>

namespace kova_app {

using Kova_Interaction_Core::Kova_Interaction_Message;
using Kova_Interaction_Core::Kova_MessageKey;

TableResets::TableResets(std::function<double()> clock) : clock_(std::move(clock)) {
  Kova_Interaction_Message::GetInstance().RegisterMessage(this, &TableResets::OnReset,
                                                          Kova_MessageKey::messageObjectReset);
}

TableResets::~TableResets() {
  // The registration holds `this`, so it has to end with the object, under the same method and
  // key.
  Kova_Interaction_Message::GetInstance().UnRegisterMessage(this, &TableResets::OnReset,
                                                            Kova_MessageKey::messageObjectReset);
}

void TableResets::OnReset(std::string_view key, const Kova_Interaction_Core::MessageParam&,
                          const Kova_Interaction_Core::MessageParam&,
                          const Kova_Interaction_Core::MessageParam&,
                          const Kova_Interaction_Core::MessageParam&) {
  if (key != Kova_MessageKey::messageObjectReset) return;
  // One table reset may send a message per item; the minimum keeps the earliest time.
  first_ = std::min(first_, clock_());
}

}  // namespace kova_app

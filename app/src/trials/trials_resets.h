// When the table's items were reset during a run (the reset pad or button sends the reset to
// every item): what the run did after that is the reset's, not the interaction's.
#pragma once

#include <functional>
#include <string_view>

#include "app/trials/trials_figures.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace kova_app {

class TableResets {
 public:
  // `clock` gives the scene time of a reset.
  explicit TableResets(std::function<double()> clock);
  ~TableResets();
  TableResets(const TableResets&) = delete;
  TableResets& operator=(const TableResets&) = delete;

  // The scene time of the first reset; kNever when none came.
  double first() const { return first_; }

 private:
  void OnReset(std::string_view key, const Kova_Interaction_Core::MessageParam&,
               const Kova_Interaction_Core::MessageParam&,
               const Kova_Interaction_Core::MessageParam&,
               const Kova_Interaction_Core::MessageParam&);

  std::function<double()> clock_;
  double first_ = kNever;
};

}  // namespace kova_app

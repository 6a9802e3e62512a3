// The interactions of the table run, in the order it plays them: each by the short name a user
// types (--only pinch) and the title the run prints ("pinch, carry and put down").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace kova_app {

struct TableInteraction {
  std::string name;   // "pinch"
  std::string title;  // "pinch, carry and put down"
};

const std::vector<TableInteraction>& TableInteractions();

// The titles, in the run's order.
const std::vector<std::string>& TableInteractionNames();

// The interaction `given` names, by its short name or its title; nullptr for none.
const TableInteraction* FindTableInteraction(std::string_view given);

// The short names, "pinch, throw, ...".
std::string TableInteractionList();

// "--only NAME" on `sub`: one interaction by its short name or title, kept in `only` as its short
// name; a name that is neither is refused with the short names listed.
void AddOnlyOption(CLI::App& sub, std::string& only);

}  // namespace kova_app

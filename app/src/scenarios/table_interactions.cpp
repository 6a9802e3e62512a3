/*
 * Keeps the table interactions in one list and derives from it the titles, the lookup, the printed
 * list and the accepted values of --only, so a new entry reaches them all.
 */
#include "scenarios/table_interactions.h"

#include "app/cli/command_line.h"

namespace kova_app {

// Built on the first call and never changed, so pointers handed out by FindTableInteraction stay
// valid.
const std::vector<TableInteraction>& TableInteractions() {
  static const std::vector<TableInteraction> interactions{{"pinch", "pinch, carry and put down"},
                                                          {"throw", "throw"},
                                                          {"two-finger", "two-finger pinch"},
                                                          {"lift", "lift"},
                                                          {"clap", "clap"},
                                                          {"poke", "poke"},
                                                          {"hand-over", "hand-over"},
                                                          {"gestures", "gestures"},
                                                          {"ray", "ray button"}};
  return interactions;
}

const std::vector<std::string>& TableInteractionNames() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> t;
    for (const TableInteraction& i : TableInteractions()) t.push_back(i.title);
    return t;
  }();
  return titles;
}

// Matches exactly, case included: "pinch" and "pinch, carry and put down" give the same entry,
// anything else nullptr.
const TableInteraction* FindTableInteraction(std::string_view given) {
  for (const TableInteraction& i : TableInteractions()) {
    if (given == i.name || given == i.title) return &i;
  }
  return nullptr;
}

std::string TableInteractionList() {
  std::string list;
  for (const TableInteraction& i : TableInteractions()) {
    // Short names only, as a title may hold a comma itself and would read as two entries.
    list += (list.empty() ? "" : ", ") + i.name;
  }
  return list;
}

// Both vectors are filled in one pass, so equal indices mean the same interaction. The option
// keeps a reference to only, which must outlive the parsing.
void AddOnlyOption(CLI::App& sub, std::string& only) {
  std::vector<std::string> names, titles;
  for (const TableInteraction& i : TableInteractions()) {
    names.push_back(i.name);
    titles.push_back(i.title);
  }
  sub.add_option("--only", only, "one interaction (its long name is taken too)")
      ->type_name("NAME")
      ->transform(OneOf(names, titles));
}

}  // namespace kova_app

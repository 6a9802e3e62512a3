// The table run seen off screen: a picture of each interaction's moments (framed on the hand and
// the item, captioned), named "NN_<interaction>_<moment>.png".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/scenarios/table_scenario.h"

namespace kova_app {

// Empty (and `error` set) when the folders cannot be made or nothing can be rendered.
std::optional<TableWatch> MakeTablePictures(const TablePictureRequest& request, std::string* error);

}  // namespace kova_app

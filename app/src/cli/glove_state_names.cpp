/*
 * Turns the glove library's levels into text for the command-line views. Both lookups return
 * string literals, so the pointers stay valid for the whole program and nobody frees them;
 * LowerCase returns a copy of its own.
 */
#include "cli/glove_state_names.h"

#include <algorithm>
#include <cctype>

namespace kova_app::detail {

const char* PowerLevelName(KOVA::PowerLevel level) {
  switch (level) {
    case KOVA::PowerLevel::Full:
      return "Full";
    case KOVA::PowerLevel::Good:
      return "Good";
    case KOVA::PowerLevel::Normal:
      return "Normal";
    case KOVA::PowerLevel::Low:
      return "Low";
    case KOVA::PowerLevel::None:
      return "None";
    default:
      return "Unknown";
  }
}

const char* MagneticStatusName(KOVA::MagneticStatus status) {
  switch (status) {
    case KOVA::MagneticStatus::Good:
      return "Good";
    case KOVA::MagneticStatus::Fair:
      return "Fair";
    case KOVA::MagneticStatus::Bad:
      return "Bad";
    case KOVA::MagneticStatus::None:
      return "None";
    default:
      return "Unknown";
  }
}

std::string LowerCase(std::string_view name) {
  std::string lower(name);
  // std::tolower is undefined for a negative char, hence the pass through unsigned char; "Full"
  // becomes "full".
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace kova_app::detail

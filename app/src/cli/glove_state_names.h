// Names of the glove library's battery and magnetic levels, shared by the command-line views.
#pragma once

#include <string>
#include <string_view>

#include "kova_glove.h"

namespace kova_app::detail {

// The enumerator's own name ("Full", "Good", "Normal", "Low", "None"); "Unknown" for any other
// value.
const char* PowerLevelName(KOVA::PowerLevel level);
// The enumerator's own name ("Good", "Fair", "Bad", "None"); "Unknown" for any other value.
const char* MagneticStatusName(KOVA::MagneticStatus status);
// `name` in lower case, for a view that writes a level inside a sentence.
std::string LowerCase(std::string_view name);

}  // namespace kova_app::detail

// The TrueType file the viewer's text is drawn with.
#pragma once

#include <span>

namespace viewer {

std::span<const unsigned char> FontFileBytes();

}  // namespace viewer

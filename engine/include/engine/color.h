/*
 * Makes a colour a plain four-float glm vector, with inline constants that several source files
 * can include and share.
 */
#pragma once

#include <glm/vec4.hpp>

namespace engine {

// Linear RGBA, each 0..1.
using Color = glm::vec4;

namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kYellow{1, 0.92f, 0.016f, 1};
// Differs from kBlack only in its zero alpha.
inline constexpr Color kClear{0, 0, 0, 0};
}  // namespace colors

}  // namespace engine

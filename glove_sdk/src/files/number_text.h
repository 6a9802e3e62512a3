// Reading and writing decimal numbers in files, independent of the C locale.
#pragma once

#include <string>
#include <string_view>

namespace KOVA::detail {

// Parses a decimal number with optional surrounding white space and an optional sign; false for
// anything else, including infinities, NaN and numbers beyond the largest float. A number too
// small for a float reads as the nearest one (zero, or a subnormal).
bool ParseFiniteFloat(std::string_view text, float& value);

// The shortest text that reads back as `value` ("0.25").
std::string FloatText(float value);

}  // namespace KOVA::detail

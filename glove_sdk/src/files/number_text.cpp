#include "files/number_text.h"

#include <charconv>
#include <cmath>

namespace KOVA::detail {

bool ParseFiniteFloat(std::string_view text, float& value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (begin < end && space(*begin)) ++begin;
  while (end > begin && space(end[-1])) --end;
  if (begin < end && *begin == '+') {  // from_chars takes '-' only
    ++begin;
    if (begin < end && *begin == '-') return false;
  }
  if (begin == end) return false;
  float parsed = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, parsed, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FloatText(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace KOVA::detail

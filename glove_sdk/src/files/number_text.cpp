#include "files/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace KOVA::detail {
namespace {

// For decimal text that from_chars found outside a float's range: true when the number lies
// below the smallest float (it then reads as zero), false when it lies beyond the largest.
// Only the power of ten of its first nonzero digit matters: the two cases are far apart.
bool IsBelowFloatRange(const char* begin, const char* end) {
  constexpr long long kSaturate = 1'000'000'000;
  const char* p = begin;
  if (p < end && *p == '-') ++p;
  long long digits = 0;          // mantissa digits seen
  long long integerDigits = -1;  // digits before the point, -1 until the point or the end
  long long firstNonZero = -1;   // index of the first nonzero digit
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      integerDigits = digits;
    } else {
      if (*p != '0' && firstNonZero < 0) firstNonZero = digits;
      if (digits < kSaturate) ++digits;
    }
  }
  if (integerDigits < 0) integerDigits = digits;
  if (firstNonZero < 0) return true;  // all zeros
  long long exponent = 0;
  if (p < end) {
    ++p;  // the 'e'
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    for (; p < end; ++p) exponent = std::min(kSaturate, exponent * 10 + (*p - '0'));
    if (negative) exponent = -exponent;
  }
  return integerDigits - 1 - firstNonZero + exponent < 0;
}

}  // namespace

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
  if (ec == std::errc::result_out_of_range && ptr == end && IsBelowFloatRange(begin, end)) {
    // Too small for a float ("1e-50"): the nearest float is zero, with the number's sign.
    value = *begin == '-' ? -0.0f : 0.0f;
    return true;
  }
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

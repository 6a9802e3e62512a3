/*
 * Converts numbers to and from JSON values, including those JSON has no spelling for, and reads
 * and writes JSON text. The ReadJsonNumber overloads go through two templates, one for floating
 * types and one for integers, and return false for a value that does not fit the type. JsonNumber
 * is the way back: NaN travels as null and the infinities as strings.
 */
#include "app/output/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kova_app {

namespace {

template <class T>
bool ReadFloating(const Json& j, T& v) {
  if (j.is_null()) {
    v = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s != "inf" && s != "-inf") return false;
    v = s == "inf" ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
    return true;
  }
  if (!j.is_number()) return false;
  v = static_cast<T>(j.get<double>());
  return true;
}

template <class T>
bool ReadWhole(const Json& j, T& v) {
  // Asked first, because a value above the int64_t maximum fits only the unsigned form. 4294967296
  // read into a uint32_t is refused here, the maximum being 4294967295.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    v = static_cast<T>(u);
    return true;
  }
  // A number parsed from "3.0" is held as floating, so it is refused although its value is whole.
  if (!j.is_number_integer()) return false;
  const int64_t i = j.get<int64_t>();
  if constexpr (std::is_unsigned_v<T>) {
    if (i < 0) return false;
  } else {
    if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return false;
  }
  v = static_cast<T>(i);
  return true;
}

}  // namespace

bool ReadJsonNumber(const Json& j, double& v) {
  return ReadFloating(j, v);
}
bool ReadJsonNumber(const Json& j, float& v) {
  return ReadFloating(j, v);
}
bool ReadJsonNumber(const Json& j, int& v) {
  return ReadWhole(j, v);
}
bool ReadJsonNumber(const Json& j, uint32_t& v) {
  return ReadWhole(j, v);
}
bool ReadJsonNumber(const Json& j, uint64_t& v) {
  return ReadWhole(j, v);
}

Json JsonNumber(double v) {
  if (std::isnan(v)) return nullptr;
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

// 0.1f has the shortest text "0.1", so it is written as 0.1 and not as 0.10000000149011612.
Json JsonNumber(float v) {
  if (!std::isfinite(v)) return JsonNumber(static_cast<double>(v));
  // The float's shortest text, as the double nearest to it: written shortest again, it reads
  // back as the same float. Should the nearest double round to another float, the float's own
  // value is written instead.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  double shortest = 0.0;
  std::from_chars(text, end, shortest);
  return static_cast<float>(shortest) == v ? shortest : static_cast<double>(v);
}

std::string JsonText(const Json& json) {
  // The replace handler puts U+FFFD where the text is not valid UTF-8; the default handler would
  // throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    if (error != nullptr) {
      // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 1, ...".
      std::string what = e.what();
      if (const size_t at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
      *error = what;
    }
    return std::nullopt;
  }
}

}  // namespace kova_app

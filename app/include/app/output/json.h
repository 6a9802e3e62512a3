// The program's JSON (the trials' records and files, the table's trace) on nlohmann-json, with
// members kept in the order written, and the number forms its files share: every number reads
// back as exactly the value written.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace kova_app {

using Json = nlohmann::ordered_json;

// The version of the names and meanings in the trials JSON and the trace, written in each.
inline constexpr int kJsonSchemaVersion = 1;

// A double: null for a missing figure (NaN), "inf" or "-inf" for a time that never came.
Json JsonNumber(double v);
// A float by the shortest decimal that reads back as the same float (not the double it widens to).
Json JsonNumber(float v);

// Reads what JsonNumber wrote (or a whole number) into `v`; false when `j` is no such number or
// does not fit `T`.
template <class T>
bool ReadJsonNumber(const Json& j, T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (j.is_null()) {
      v = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
    if (j.is_string()) {
      const auto& s = j.get_ref<const std::string&>();
      if (s != "inf" && s != "-inf") return false;
      v = s == "inf" ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
      return true;
    }
    if (!j.is_number()) return false;
    v = static_cast<T>(j.get<double>());
    return true;
  } else {
    if (j.is_number_unsigned()) {
      const uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
      v = static_cast<T>(u);
      return true;
    }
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
}

// `json` as one line of text, the same for the same value; text that is not UTF-8 is written
// with U+FFFD in its place rather than refused.
std::string JsonText(const Json& json);

// Parses one JSON text (white space around it allowed); nullopt with `error` set
// ("syntax error while parsing value ...") when it is not JSON.
std::optional<Json> ParseJson(std::string_view text, std::string* error);

}  // namespace kova_app

// The program's JSON (the trials' records and files, the table's trace) on nlohmann-json, with
// members kept in the order written, and the number forms its files share: every number reads
// back as exactly the value written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// does not fit `v`'s type.
bool ReadJsonNumber(const Json& j, double& v);
bool ReadJsonNumber(const Json& j, float& v);
bool ReadJsonNumber(const Json& j, int& v);
bool ReadJsonNumber(const Json& j, uint32_t& v);
bool ReadJsonNumber(const Json& j, uint64_t& v);

// `json` as one line of text, the same for the same value; text that is not UTF-8 is written
// with U+FFFD in its place rather than refused.
std::string JsonText(const Json& json);

// Parses one JSON text (white space around it allowed); nullopt with `error` set
// ("syntax error while parsing value ...") when it is not JSON.
std::optional<Json> ParseJson(std::string_view text, std::string* error);

}  // namespace kova_app

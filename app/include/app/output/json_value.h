// A small JSON reader for the program's own files (the trials' records and JSON files), and the
// text helpers its writers share. Numbers keep their text, so that a 64-bit seed and the exact
// digits of a float come back as they were written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kova_app {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // a string's characters, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in the order written

  // The member named `key` of an object; null when there is none or this is no object.
  const JsonValue* Find(std::string_view key) const;
};

// Parses one JSON value (surrounding white space allowed); nullopt with `error` set ("at byte
// 12: expected ':'") when the text is not JSON.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error);

// `text` as a JSON string, quoted and escaped.
std::string JsonString(std::string_view text);

}  // namespace kova_app

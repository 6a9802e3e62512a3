#include "app/output/json.h"

#include <charconv>

namespace kova_app {

Json JsonNumber(double v) {
  if (std::isnan(v)) return nullptr;
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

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

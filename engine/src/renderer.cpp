/*
 * Stores material colours by property name: "_Color" maps to the color field, and other names are
 * searched for in extra_, where SetColor overwrites a match before it appends.
 */
#include "engine/renderer.h"

#include <algorithm>

namespace engine {

void Material::SetColor(std::string_view property, const Color& value) {
  if (property == "_Color") {
    color = value;
    return;
  }
  for (auto& [name, c] : extra_) {
    if (name == property) {
      c = value;
      return;
    }
  }
  extra_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (property == "_Color") return color;
  for (const auto& [name, c] : extra_) {
    if (name == property) return c;
  }
  // An unset name reads as black; HasProperty tells it from a stored black.
  return colors::kBlack;
}

bool Material::HasProperty(std::string_view property) const {
  return property == "_Color" || std::any_of(extra_.begin(), extra_.end(),
                                             [&](const auto& p) { return p.first == property; });
}

}  // namespace engine

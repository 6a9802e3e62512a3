#pragma once

#include <string>

namespace engine {

// A sprite, named by its image; an empty name is "no sprite".
struct Sprite {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

// Material state: shader name and colour properties. "_Color" is the main colour.
struct Material {
  std::string shader = "Standard";  // render state for viewers; the engine never reads it
  Color color = colors::kWhite;

  // "_Color" sets `color`; other names are kept as extra properties.
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

 private:
  std::vector<std::pair<std::string, Color>> extra_;
};

// A mesh renderer, kept as plain data: shown while enabled (Component::enabled()).
class Renderer : public Component {
 public:
  std::string mesh;  // "Cube", "Sphere", or a model name
  Material material;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

// A UI text, plain data; shown while enabled.
class UIText : public Component {
 public:
  std::string text;
  Color color = colors::kBlack;
  int fontSize = 14;  // render state for viewers; the engine never reads it
};

}  // namespace engine

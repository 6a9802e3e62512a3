#pragma once

#include <string_view>

namespace engine {
class Transform;
}

namespace Kova_Interaction_Core {

struct Extensions {
  // Depth-first, pre-order search for an exact name: the target itself, then each child in
  // order; nullptr when nothing matches.
  static engine::Transform* Search(engine::Transform* target, std::string_view name);
};

}  // namespace Kova_Interaction_Core

// The wrist offsets as both session fronts read them from the glove library.
#pragma once

#include <glm/vec3.hpp>

namespace KOVA::detail {

// Asks the library for both wrists' positions in their tracker's frame (metres) and turns them
// into the engine's handedness (z flipped).
void QueryWristOffsets(glm::vec3& left, glm::vec3& right);

}  // namespace KOVA::detail

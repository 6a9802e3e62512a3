// Readers of the bone-length and joint-position XML files (root element "LeapMotionGlove",
// one child per glove side carrying a "GloveSide" attribute).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "files/number_text.h"

namespace KOVA::detail {

// The ten measured lengths of the left glove, in metres, in file order: thumb base, thumb
// finger, index base, index finger, middle base, middle finger, ring base, ring finger, little
// base, little finger.
using BoneLengths = std::array<float, 10>;

// Reads the left glove's lengths (centimetres in the file). Returns false with a message naming
// the file and the fault when the file cannot be parsed, has another root element, holds a
// length element without a "length" attribute or with a value that is not a finite number, or
// holds fewer than ten left-glove lengths. Extra lengths after the tenth are ignored.
bool ReadLeftBoneLengths(const std::filesystem::path& file, BoneLengths& metres,
                         std::string& error);

struct JointPosition {
  float X = 0, Y = 0, Z = 0;
};

// Reads every "X", "Y", "Z" triple of both gloves. Returns false with a message on a fault.
bool ReadJointPositions(const std::filesystem::path& file, std::vector<JointPosition>& positions,
                        std::string& error);

}  // namespace KOVA::detail

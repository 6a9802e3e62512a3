// An RGB picture read back from a frame, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace viewer {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes

  glm::ivec3 At(int x, int y) const;  // (0, 0, 0) outside
  bool operator==(const Image&) const = default;
};

// Writes a PNG; false (and `error` set) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

// The picture as JPEG bytes at `quality` (1 .. 100): pictures carried inside a page, where a
// PNG of a rendered scene would be several times larger. Empty for an empty or malformed image.
std::string EncodeJpeg(const Image& image, int quality = 85);

}  // namespace viewer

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

// The PNG file of `image`; empty for an empty or malformed image.
std::string EncodePng(const Image& image);
// Writes the PNG through ReplaceFileAtomically (every write checked, synced, renamed over
// `path`); false, `path` as it was and `error` set to the file and the system's reason
// ("/x/a.png: No space left on device") when it cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

// The picture as JPEG bytes at `quality` (1 .. 100): pictures carried inside a page, where a
// PNG of a rendered scene would be several times larger. Empty for an empty or malformed image.
std::string EncodeJpeg(const Image& image, int quality = 85);

}  // namespace viewer

// Reads an MP4 file back: its codec, frame rate, duration and every frame decoded to RGB. For
// checking what was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace video {

struct DecodedVideo {
  std::string codec;  // "h264"
  int width = 0, height = 0;
  double framesPerSecond = 0;
  double seconds = 0;                        // the container's duration
  std::vector<std::vector<uint8_t>> frames;  // width * height * 3 bytes each, rows from the top
};

// False (and `error` set) when the file cannot be opened or decoded.
bool ReadMp4(const std::string& path, DecodedVideo& out, std::string* error = nullptr);

}  // namespace video

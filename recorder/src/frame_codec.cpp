#include "frame_codec.h"

#include <cstring>

namespace kova_rec {

size_t EncodedFrameSize(const GloveBVHData& frame) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&frame);
  size_t size = sizeof frame;
  while (size > 0 && bytes[size - 1] == 0) --size;
  return size;
}

bool DecodeFrame(const void* bytes, size_t size, GloveBVHData& frame) {
  if (size > sizeof frame) return false;
  std::memset(&frame, 0, sizeof frame);
  if (size > 0) std::memcpy(&frame, bytes, size);
  return true;
}

}  // namespace kova_rec

// How GloveBVHData records travel in glove_frames.record. A record is 169 little-endian 32-bit
// words; a glove's motion is smooth, so each word is predicted from the same word of the
// glove's (same `glove` column's) two frames before, as 2 * last - the one before (the last
// alone after one frame, zero before any), in wrapping 32-bit arithmetic, and only the
// differences are stored: a bitmap of 22 bytes (bit i, least significant first: word i differs
// from its prediction), then for each set bit the difference as a zigzag varint. Decoding the
// rows of a glove in seq order gives back every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "kova_glove.h"

namespace kova_rec {

// The stored length of `frame` in a ring slot (its bytes up to the last nonzero one).
size_t EncodedFrameSize(const GloveBVHData& frame);
// The record from `size` leading bytes (the rest zero); false when they cannot be one.
bool DecodeFrame(const void* bytes, size_t size, GloveBVHData& frame);

inline constexpr size_t kFrameWords = sizeof(GloveBVHData) / 4;
static_assert(kFrameWords * 4 == sizeof(GloveBVHData), "a frame is whole words");

// The two frames before of each glove, as words.
class FramePredictor {
 protected:
  struct History {
    std::array<uint32_t, kFrameWords> last{}, before{};
    int frames = 0;
  };
  static uint32_t Predicted(const History& h, size_t word);
  static void Push(History& h, const uint32_t* words);
  std::map<int32_t, History> history_;
};

class FrameDeltaEncoder : FramePredictor {
 public:
  // The stored bytes of `frame`, the glove's next frame.
  const std::vector<uint8_t>& Encode(int32_t glove, const GloveBVHData& frame);

 private:
  std::vector<uint8_t> out_;
};

class FrameDeltaDecoder : FramePredictor {
 public:
  // The glove's next frame from its stored bytes; false when they do not describe a record.
  bool Decode(int32_t glove, const uint8_t* bytes, size_t size, GloveBVHData& frame);
};

}  // namespace kova_rec

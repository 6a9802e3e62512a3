// How GloveBVHData records travel in glove_frames.record. Consecutive frames of a glove differ
// in a few dozen of their 676 bytes, so each is stored as its bytes XOR the previous record of
// the same `glove` column (the first against zeros), written as runs: a varint count of
// unchanged bytes, a varint count of changed bytes, the changed bytes XOR the previous, and so
// on to the end of the record; trailing unchanged bytes are left out. Decoding the rows of a
// glove in seq order gives back every byte.
#pragma once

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

class FrameDeltaEncoder {
 public:
  // The runs of `frame` against the glove's previous frame; that frame becomes `frame`.
  const std::vector<uint8_t>& Encode(int32_t glove, const GloveBVHData& frame);

 private:
  std::map<int32_t, GloveBVHData> previous_;
  std::vector<uint8_t> out_;
};

class FrameDeltaDecoder {
 public:
  // The glove's next frame from its runs; false when they do not describe a record.
  bool Decode(int32_t glove, const uint8_t* runs, size_t size, GloveBVHData& frame);

 private:
  std::map<int32_t, GloveBVHData> previous_;
};

}  // namespace kova_rec

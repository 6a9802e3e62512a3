// How a GloveBVHData travels in glove_frames.record: the record's bytes with its trailing zero
// bytes left off (a frame uses dataCount of its 160 floats), so decoding gives back every byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kova_glove.h"

namespace kova_rec {

// The stored length of `frame` (its bytes up to the last nonzero one).
size_t EncodedFrameSize(const GloveBVHData& frame);
// The record from `size` stored bytes; false when they cannot be one (too long).
bool DecodeFrame(const void* bytes, size_t size, GloveBVHData& frame);

}  // namespace kova_rec

/*
 * Packs glove records into fewer bytes in two unrelated ways. EncodedFrameSize and DecodeFrame
 * drop and restore trailing zero bytes, while the encoder and decoder classes store what differs
 * from a prediction. Encoder and decoder each keep their own history and advance it with the same
 * Predicted and Push, so they agree only when the decoder sees a glove's frames from the first one
 * on, in encoding order, with none left out.
 */
#include "frame_codec.h"

#include <algorithm>
#include <cstring>

namespace kova_rec {

namespace {

void PutVarint(std::vector<uint8_t>& out, size_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

bool GetVarint(const uint8_t*& p, const uint8_t* end, size_t& v) {
  v = 0;
  // Reads at most five bytes, which is 35 bits and so more than a word holds; Decode refuses the
  // excess.
  for (int shift = 0; p < end && shift <= 28; shift += 7) {
    const uint8_t b = *p++;
    v |= static_cast<size_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

constexpr size_t kBitmapBytes = (kFrameWords + 7) / 8;

}  // namespace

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

uint32_t FramePredictor::Predicted(const History& h, size_t word) {
  if (h.frames == 0) return 0;
  if (h.frames == 1) return h.last[word];
  // With 10 and then 12 the guess is 14; an actual 13 gives d = -1, which Encode's zigzag turns
  // into 1, a single byte.
  return 2u * h.last[word] - h.before[word];
}

void FramePredictor::Push(History& h, const uint32_t* words) {
  h.before = h.last;
  std::memcpy(h.last.data(), words, sizeof h.last);
  h.frames = std::min(h.frames + 1, 2);
}

const std::vector<uint8_t>& FrameDeltaEncoder::Encode(int32_t glove, const GloveBVHData& frame) {
  History& h = history_[glove];
  uint32_t words[kFrameWords];
  std::memcpy(words, &frame, sizeof words);
  out_.assign(kBitmapBytes, 0);
  for (size_t i = 0; i < kFrameWords; ++i) {
    const uint32_t d = words[i] - Predicted(h, i);
    if (d == 0) continue;
    out_[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    const auto s = static_cast<int32_t>(d);
    PutVarint(out_, (static_cast<uint32_t>(s) << 1) ^ static_cast<uint32_t>(s >> 31));
  }
  Push(h, words);
  return out_;
}

bool FrameDeltaDecoder::Decode(int32_t glove, const uint8_t* bytes, size_t size,
                               GloveBVHData& frame) {
  if (size < kBitmapBytes) return false;
  History& h = history_[glove];
  uint32_t words[kFrameWords];
  const uint8_t* p = bytes + kBitmapBytes;
  const uint8_t* end = bytes + size;
  for (size_t i = 0; i < kFrameWords; ++i) {
    uint32_t d = 0;
    if (bytes[i / 8] & (1u << (i % 8))) {
      size_t z = 0;
      if (!GetVarint(p, end, z) || z > 0xffffffffu) return false;
      const auto u = static_cast<uint32_t>(z);
      d = (u >> 1) ^ (0u - (u & 1u));
    }
    words[i] = Predicted(h, i) + d;
  }
  if (p != end) return false;
  // With 169 words, bits 169 to 175 of the 22 bytes belong to no word and must be clear.
  for (size_t i = kFrameWords; i < kBitmapBytes * 8; ++i) {
    if (bytes[i / 8] & (1u << (i % 8))) return false;
  }
  // Comes after all the checks, so refused bytes do not shift the glove's history.
  Push(h, words);
  std::memcpy(&frame, words, sizeof words);
  return true;
}

}  // namespace kova_rec

#include "frame_codec.h"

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
  for (int shift = 0; p < end && shift < 28; shift += 7) {
    const uint8_t b = *p++;
    v |= static_cast<size_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

GloveBVHData Zeroed() {
  GloveBVHData f;
  std::memset(&f, 0, sizeof f);
  return f;
}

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

const std::vector<uint8_t>& FrameDeltaEncoder::Encode(int32_t glove, const GloveBVHData& frame) {
  auto [it, added] = previous_.try_emplace(glove, Zeroed());
  auto* prev = reinterpret_cast<uint8_t*>(&it->second);
  const auto* now = reinterpret_cast<const uint8_t*>(&frame);
  out_.clear();
  size_t i = 0;
  constexpr size_t n = sizeof(GloveBVHData);
  while (i < n) {
    size_t same = 0;
    while (i + same < n && now[i + same] == prev[i + same]) ++same;
    if (i + same == n) break;  // the rest is unchanged
    size_t changed = 0;
    // A lone unchanged byte inside a changed stretch costs less kept than as two runs.
    while (i + same + changed < n &&
           (now[i + same + changed] != prev[i + same + changed] ||
            (i + same + changed + 1 < n &&
             now[i + same + changed + 1] != prev[i + same + changed + 1]))) {
      ++changed;
    }
    PutVarint(out_, same);
    PutVarint(out_, changed);
    for (size_t k = i + same; k < i + same + changed; ++k) out_.push_back(now[k] ^ prev[k]);
    i += same + changed;
  }
  std::memcpy(prev, now, n);
  return out_;
}

bool FrameDeltaDecoder::Decode(int32_t glove, const uint8_t* runs, size_t size,
                               GloveBVHData& frame) {
  auto [it, added] = previous_.try_emplace(glove, Zeroed());
  GloveBVHData next = it->second;
  auto* bytes = reinterpret_cast<uint8_t*>(&next);
  const uint8_t* p = runs;
  const uint8_t* end = runs + size;
  size_t i = 0;
  while (p < end) {
    size_t same = 0, changed = 0;
    if (!GetVarint(p, end, same) || !GetVarint(p, end, changed)) return false;
    if (same > sizeof next - i || changed > sizeof next - i - same ||
        changed > static_cast<size_t>(end - p)) {
      return false;
    }
    i += same;
    for (size_t k = 0; k < changed; ++k) bytes[i++] ^= *p++;
  }
  it->second = next;
  frame = next;
  return true;
}

}  // namespace kova_rec

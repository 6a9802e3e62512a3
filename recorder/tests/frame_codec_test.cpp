#include "frame_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

GloveBVHData Frame(GloveMod glove, int index, float base) {
  GloveBVHData f;
  std::memset(&f, 0, sizeof f);
  f.glove = glove;
  f.bUpdate = 1;
  f.bWithDisp = 1;
  f.frameIndex = index;
  f.dataCount = 126;
  for (int i = 0; i < 126; ++i) f.data[i] = base + 0.001f * float(i);
  return f;
}

// Frames of two gloves interleaved, as a session reads them: the first of each, a repeat, a
// small change, a change of every byte, a last byte changed, an empty answer.
TEST(FrameCodec, FramesComeBackByteForByteInTheirOrder) {
  std::vector<std::pair<int32_t, GloveBVHData>> frames;
  const GloveMod L = GloveMod::GM_LeftGlove, R = GloveMod::GM_RightGlove;
  frames.push_back({1, Frame(L, 1, 0.5f)});
  frames.push_back({2, Frame(R, 1, -0.25f)});
  frames.push_back({1, frames[0].second});
  GloveBVHData moved = Frame(L, 2, 0.5f);
  moved.data[40] += 0.125f;
  frames.push_back({1, moved});
  GloveBVHData everything;
  std::memset(&everything, 0xA5, sizeof everything);
  frames.push_back({2, everything});
  GloveBVHData last = everything;
  reinterpret_cast<uint8_t*>(&last)[sizeof last - 1] ^= 0xFF;
  frames.push_back({2, last});
  GloveBVHData empty;
  std::memset(&empty, 0, sizeof empty);
  frames.push_back({0, empty});

  kova_rec::FrameDeltaEncoder encoder;
  kova_rec::FrameDeltaDecoder decoder;
  std::vector<std::vector<uint8_t>> stored;
  for (const auto& [glove, f] : frames) stored.push_back(encoder.Encode(glove, f));
  for (size_t i = 0; i < frames.size(); ++i) {
    GloveBVHData back;
    ASSERT_TRUE(decoder.Decode(frames[i].first, stored[i].data(), stored[i].size(), back));
    EXPECT_EQ(std::memcmp(&back, &frames[i].second, sizeof back), 0) << "frame " << i;
  }
  EXPECT_EQ(stored[2].size(), 22u);  // as predicted: the bitmap alone
  EXPECT_LT(stored[3].size(), 40u);  // a small change costs a few bytes more
}

TEST(FrameCodec, BytesThatDescribeNoFrameAreRefused) {
  std::vector<uint8_t> bitmapOnly(22, 0);
  std::vector<uint8_t> missingDifference = bitmapOnly;
  missingDifference[0] = 1;  // word 0 differs, and no difference follows
  std::vector<uint8_t> extraByte = bitmapOnly;
  extraByte.push_back(7);
  std::vector<uint8_t> wordPastTheRecord = bitmapOnly;
  wordPastTheRecord[21] = 0x80;  // word 175 of 169
  wordPastTheRecord.push_back(2);
  for (const auto& bytes :
       {std::vector<uint8_t>(21, 0), missingDifference, extraByte, wordPastTheRecord}) {
    kova_rec::FrameDeltaDecoder decoder;
    GloveBVHData out;
    EXPECT_FALSE(decoder.Decode(1, bytes.data(), bytes.size(), out)) << bytes.size();
  }
  kova_rec::FrameDeltaDecoder decoder;
  GloveBVHData out;
  EXPECT_TRUE(decoder.Decode(1, bitmapOnly.data(), bitmapOnly.size(), out));
}

}  // namespace

// Frames written as an MP4 come back from the file as they went in, the same on every write,
// and a file appears only when complete.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "video/mp4_reader.h"
#include "video/mp4_writer.h"

namespace {

namespace fs = std::filesystem;

// The tests derive sizes from this: one frame is 64 * 48 * 3 = 9216 bytes. The literals "64x48"
// and 30.0 further down must change with it.
constexpr video::VideoFormat kFormat{64, 48, 30};

// A grey picture with a red block that moves right one step per frame.
std::vector<uint8_t> Frame(int n) {
  std::vector<uint8_t> rgb(size_t(kFormat.width) * kFormat.height * 3, 60);
  for (int y = 16; y < 32; ++y) {
    // The second bound clips the block at the right edge. Frame 24 still fits exactly (columns 48
    // to 63), later ones are cut, and from frame 32 no block is left.
    for (int x = 2 * n; x < 2 * n + 16 && x < kFormat.width; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kFormat.width + x) * 3];
      p[0] = 230, p[1] = 30, p[2] = 30;
    }
  }
  return rgb;
}

// Removes what an earlier run left under this name, so a file found afterwards was made by this
// run.
fs::path Scratch(const char* name) {
  const fs::path folder = fs::path(::testing::TempDir()) / "kova_video_test";
  fs::create_directories(folder);
  fs::remove(folder / name);
  return folder / name;
}

// Returns the error text instead of a bool, so that ASSERT_EQ against "" prints the reason when a
// write fails.
std::string Write(const fs::path& file, int frames) {
  std::string error;
  auto writer = video::Mp4Writer::Open(file.string(), kFormat, &error);
  if (!writer) return error;
  for (int n = 0; n < frames; ++n) {
    const std::vector<uint8_t> f = Frame(n);
    if (!writer->Add(f, &error)) return error;
  }
  return writer->Finish(&error) ? "" : error;
}

// The pixel at (x, y) of a decoded frame.
std::array<int, 3> At(const std::vector<uint8_t>& rgb, int x, int y) {
  // Widened to int, since gtest prints a uint8_t as a character.
  const uint8_t* p = &rgb[(size_t(y) * kFormat.width + x) * 3];
  return {p[0], p[1], p[2]};
}

TEST(Mp4Writer, FramesComeBackAsH264AtTheFrameRateAndInOrder) {
  ASSERT_FALSE(video::H264EncoderName().empty()) << "no H.264 encoder in this FFmpeg";
  const fs::path file = Scratch("moving.mp4");
  ASSERT_EQ(Write(file, 24), "");
  video::DecodedVideo got;
  std::string error;
  ASSERT_TRUE(video::ReadMp4(file.string(), got, &error)) << error;
  EXPECT_EQ(got.codec, "h264");
  EXPECT_EQ(got.width, kFormat.width);
  EXPECT_EQ(got.height, kFormat.height);
  EXPECT_DOUBLE_EQ(got.framesPerSecond, 30.0);
  // 24 frames at 30 per second last 0.8 s. The tolerance is less than one frame (0.033 s), so a
  // missing frame would show.
  EXPECT_NEAR(got.seconds, 24.0 / 30.0, 0.02);
  ASSERT_EQ(got.frames.size(), 24u);
  // The block where each frame had it, the grey where it had not yet come.
  for (const int n : {0, 10, 23}) {
    // The middle of the block: frame 10 covers columns 20 to 35 and rows 16 to 31, and (28, 24) is
    // read. The limits are loose because H.264 does not keep colours exactly.
    const auto inside = At(got.frames[size_t(n)], 2 * n + 8, 24);
    EXPECT_GT(inside[0], 180) << n;
    EXPECT_LT(inside[1], 80) << n;
    // Same column, but 12 rows above the block.
    const auto outside = At(got.frames[size_t(n)], 2 * n + 8, 4);
    EXPECT_NEAR(outside[0], 60, 12) << n;
  }
}

TEST(Mp4Writer, TheSameFramesGiveTheSameFile) {
  const fs::path a = Scratch("a.mp4"), b = Scratch("b.mp4");
  ASSERT_EQ(Write(a, 12), "");
  ASSERT_EQ(Write(b, 12), "");
  video::DecodedVideo first, second;
  ASSERT_TRUE(video::ReadMp4(a.string(), first));
  ASSERT_TRUE(video::ReadMp4(b.string(), second));
  EXPECT_EQ(first.frames, second.frames);
  // Compares the decoded pixels and the file lengths, not the files' raw bytes.
  EXPECT_EQ(fs::file_size(a), fs::file_size(b));
}

TEST(Mp4Writer, AnUnfinishedVideoLeavesNoFile) {
  const fs::path file = Scratch("unfinished.mp4");
  {
    // The inner scope destroys the writer without a call to Finish, before the folder is searched.
    auto writer = video::Mp4Writer::Open(file.string(), kFormat);
    ASSERT_TRUE(writer);
    const std::vector<uint8_t> f = Frame(0);
    ASSERT_TRUE(writer->Add(f));
  }
  // Searches the whole folder, so a partly written file under a longer name containing
  // "unfinished" fails the test too.
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find("unfinished"), std::string::npos)
        << entry.path();
  }
}

TEST(Mp4Writer, AFrameOfAnotherSizeIsRefused) {
  const fs::path file = Scratch("sizes.mp4");
  std::string error;
  auto writer = video::Mp4Writer::Open(file.string(), kFormat, &error);
  ASSERT_TRUE(writer) << error;
  // One pixel short: 9213 bytes instead of 9216.
  const std::vector<uint8_t> small(size_t(kFormat.width) * kFormat.height * 3 - 3, 0);
  EXPECT_FALSE(writer->Add(small, &error));
  EXPECT_NE(error.find("64x48"), std::string::npos) << error;
  // A refused frame is not counted, and the writer must still take a good one after it.
  EXPECT_EQ(writer->frames(), 0);
  EXPECT_TRUE(writer->Add(Frame(0), &error)) << error;
}

TEST(Mp4Writer, WhatCannotBeWrittenIsNamed) {
  struct Case {
    std::string path;
    video::VideoFormat format;
    const char* says;
  };
  const std::string missing = (fs::path(::testing::TempDir()) / "kova_no_such_folder").string();
  const Case cases[] = {
      {missing + "/a.mp4", kFormat, "kova_no_such_folder"},
      {Scratch("odd.mp4").string(), {63, 48, 30}, "even"},
      {Scratch("still.mp4").string(), {64, 48, 0}, "frame rate"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(video::Mp4Writer::Open(c.path, c.format, &error), nullptr) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // A failed Open must leave nothing at the path either.
    EXPECT_FALSE(fs::exists(c.path));
  }
}

}  // namespace

// Frames made from finger curls stay what they were before hands could take any joint angles:
// a fixed run of curls, wrist angles, tracked poses and a looping curl script is compared with
// the frames recorded from the curl-only model (data/curl_frames.txt), bit for bit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

// One frame as text: the scalars and every data float as bits. The time stamps depend on when
// the run started and are left out.
std::string FrameText(const GloveBVHData& f) {
  std::ostringstream out;
  char word[16];
  out << static_cast<int>(f.glove) << ' ' << f.bUpdate << ' ' << f.bWithDisp << ' ' << f.frameIndex
      << ' ' << f.dataCount;
  for (float v : f.data) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::snprintf(word, sizeof word, " %08" PRIx32, bits);
    out << word;
  }
  return out.str();
}

class CurlFrames : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    kovaSim_SetAutoFrames(0);
    kovaDongleStart(nullptr);
  }
  // One generated frame per hand, as text.
  void Take(std::vector<std::string>& out) {
    ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);
    for (const GloveBVHData& f : DrainFrames()) out.push_back(FrameText(f));
  }
  static void Curls(GloveMod hand, const float (&c)[KOVA_SIM_FINGERS]) {
    for (int f = 0; f < KOVA_SIM_FINGERS; ++f) kovaSim_SetFingerCurl(hand, f, c[f]);
  }
};

TEST_F(CurlFrames, CurlFramesMatchTheRecordedOnesBitForBit) {
  const float curls[][KOVA_SIM_FINGERS] = {{0, 0, 0, 0, 0},
                                           {1, 1, 1, 1, 1},
                                           {0.25f, 0.5f, 0.75f, 1, 0.1f},
                                           {0.33f, 0.9f, 0.05f, 0.6f, 0.45f},
                                           {0.7f, 0.0f, 1.0f, 0.2f, 0.85f}};
  std::vector<std::string> got;
  // Rotations only, with and without a wrist angle; the two hands get different curls.
  for (const auto& c : curls) {
    Curls(GloveMod::GM_LeftGlove, c);
    const float other[KOVA_SIM_FINGERS] = {c[4], c[3], c[2], c[1], c[0]};
    Curls(GloveMod::GM_RightGlove, other);
    kovaSim_SetWristEuler(GloveMod::GM_LeftGlove, 0, 0, 0);
    Take(got);
    kovaSim_SetWristEuler(GloveMod::GM_LeftGlove, 10, 200, -30);
    kovaSim_SetWristEuler(GloveMod::GM_RightGlove, -45, 90, 15);
    Take(got);
  }
  // With a tracked pose per hand: positions as well.
  const float pos[3] = {0.1f, 1.2f, -0.3f};
  const float quat[4] = {0.9f, 0.1f, -0.3f, 0.2f};
  pushOpticalSensorDataWithHandType(GloveMod::GM_LeftGlove, OpticalSensorType::OST_HTC_VIVE_Tracker,
                                    pos, quat);
  pushOpticalSensorDataWithHandType(GloveMod::GM_RightGlove,
                                    OpticalSensorType::OST_HTC_VIVE_Tracker, pos, quat);
  for (const auto& c : curls) {
    Curls(GloveMod::GM_LeftGlove, c);
    Curls(GloveMod::GM_RightGlove, c);
    Take(got);
  }
  // A looping curl script, sampled between and beyond its keys.
  const KovaSimFingerKey keys[] = {{0.0, {0, 0.2f, 0.4f, 0.6f, 0.8f}},
                                   {0.5, {1, 0.9f, 0.1f, 0.3f, 0}},
                                   {1.25, {0.5f, 0, 1, 1, 0.35f}}};
  kovaSim_SetFingerScript(GloveMod::GM_LeftGlove, keys, 3, 1);
  kovaSim_SetFingerScript(GloveMod::GM_RightGlove, keys, 3, 0);
  for (double step : {0.1, 0.3, 0.35, 0.45, 0.77, 1.3}) {
    kovaSim_AdvanceTime(step);
    Take(got);
  }

  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / "data" / "curl_frames.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "missing " << file;
  std::vector<std::string> want;
  for (std::string line; std::getline(in, line);) want.push_back(line);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "frame " << i;
}

}  // namespace

/*
 * Runs glove calibration through the library's C entry points and checks progress, the mask of
 * finished poses, and saving and loading. Time moves only when a test advances the manual clock,
 * so percentages are exact. The fixture starts the dongle and gives each test its own file path.
 * File tests finish one pose, save it, then reset or finish a different pose, so that the mask
 * shows whether a load took effect.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "sim_fixture.h"

namespace {

int32_t Percent(CalibrationPose pose) {
  return getCalibratingPercent(pose).percent;
}

uint32_t CalibratedPoses() {
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  return s.calibratedPoses;
}

// The pose's enumeration value is its bit position in the mask: GCP_VPose is 5, so its bit is 32.
constexpr uint32_t Bit(CalibrationPose p) {
  return 1u << static_cast<int>(p);
}

// A file that can't be opened reads as an empty string, which the missing-folder test relies on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream closes on return, so the text is written out before the library opens the file.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class CalibrationTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    kovaDongleStart(nullptr);
    path_ = ::testing::TempDir() + "kova_sim_calibration_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
    // A file left by an aborted run would otherwise be there when the test starts.
    std::remove(path_.c_str());
  }
  void TearDown() override {
    std::remove(path_.c_str());
    SimTest::TearDown();
  }
  // With zero seconds configured the pose reads 100 without advancing the clock. A failed ASSERT
  // here leaves only this helper; the calling test carries on.
  void CompleteVPose() {
    kovaSim_SetCalibrationSeconds(0);
    calibrationPrepare();
    startCalibration(CalibrationPose::GCP_VPose);
    ASSERT_EQ(Percent(CalibrationPose::GCP_VPose), 100);
  }
  std::string path_;
};

}  // namespace

TEST_F(CalibrationTest, ProgressClimbsToHundredOverTheConfiguredTime) {
  kovaSim_SetCalibrationSeconds(2);
  calibrationPrepare();
  startCalibration(CalibrationPose::GCP_VPose);
  const CalibrationPercent first = getCalibratingPercent(CalibrationPose::GCP_VPose);
  EXPECT_EQ(first.pos, CalibrationPose::GCP_VPose);
  EXPECT_EQ(first.percent, 0);
  kovaSim_AdvanceTime(1.0);
  EXPECT_EQ(Percent(CalibrationPose::GCP_VPose), 50);
  EXPECT_EQ(Percent(CalibrationPose::GCP_BPose), 0);  // not the running pose
  // 1.99 of 2 seconds is 99.5 percent and must read 99: progress rounds down, so 100 is never
  // shown before the pose is finished.
  kovaSim_AdvanceTime(0.99);
  EXPECT_EQ(Percent(CalibrationPose::GCP_VPose), 99);
  EXPECT_EQ(CalibratedPoses(), 0u);
  kovaSim_AdvanceTime(0.02);
  EXPECT_EQ(Percent(CalibrationPose::GCP_VPose), 100);
  EXPECT_EQ(CalibratedPoses(), Bit(CalibrationPose::GCP_VPose));

  // The next pose starts at 0; the finished one stays at 100.
  startCalibration(CalibrationPose::GCP_BPose);
  EXPECT_EQ(Percent(CalibrationPose::GCP_BPose), 0);
  EXPECT_EQ(Percent(CalibrationPose::GCP_VPose), 100);
}

// Time keeps counting while the reading is held: after 10 seconds of a 1 second run, the release
// jumps straight to 100.
TEST_F(CalibrationTest, StuckProgressHoldsUntilReleased) {
  kovaSim_SetCalibrationSeconds(1);
  kovaSim_StickCalibrationPercent(0);
  startCalibration(CalibrationPose::GCP_PPose);
  kovaSim_AdvanceTime(10);
  EXPECT_EQ(Percent(CalibrationPose::GCP_PPose), 0);
  kovaSim_StickCalibrationPercent(-1);
  EXPECT_EQ(Percent(CalibrationPose::GCP_PPose), 100);
}

TEST_F(CalibrationTest, SavedFileLoadsBackIntoAFreshLibrary) {
  CompleteVPose();
  ASSERT_EQ(saveCalibrationData(path_.c_str()), 1);

  // Empties the mask, so the pose seen after the load can only have come from the file.
  kovaSim_Reset();
  EXPECT_EQ(CalibratedPoses(), 0u);
  ASSERT_EQ(loadCalibrationData(path_.c_str()), 1);
  EXPECT_EQ(CalibratedPoses(), Bit(CalibrationPose::GCP_VPose));
  EXPECT_EQ(Percent(CalibrationPose::GCP_VPose), 100);

  ASSERT_EQ(kovaSim_CalibrationFileOpCount(), 1u);  // the reset forgot the save
  KovaSimFileOp op{};
  ASSERT_EQ(kovaSim_GetCalibrationFileOp(0, &op), 1);
  EXPECT_EQ(op.save, 0);
  EXPECT_EQ(op.ok, 1);
  EXPECT_EQ(std::string(op.path), path_);
}

TEST_F(CalibrationTest, DamagedOrForeignFileFailsTheLoadAndChangesNothing) {
  CompleteVPose();
  ASSERT_EQ(saveCalibrationData(path_.c_str()), 1);
  const std::string good = ReadAll(path_);
  ASSERT_FALSE(good.empty());

  std::string flipped = good;
  // "poses " is six characters long, so this hits the first character of the mask's value.
  flipped[good.find("poses ") + 6] ^= 0x01;  // one bit of the pose mask
  std::string badSum = good;
  // Swaps in '1' for '0' and '0' for anything else, so the character always changes.
  badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"flipped bit", flipped},
      {"wrong checksum", badSum},
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"foreign", "<CalibrationData><Pose v=\"5\"/></CalibrationData>\n"},
      {"extra line",
       good.substr(0, good.find("checksum")) + "more 1\n" + good.substr(good.find("checksum"))},
  };

  kovaSim_Reset();
  kovaDongleStart(nullptr);
  kovaSim_SetCalibrationSeconds(0);
  // Finishes a pose the file doesn't hold: a failed load that cleared the mask or merged into it
  // would show.
  startCalibration(CalibrationPose::GCP_BPose);
  ASSERT_EQ(Percent(CalibrationPose::GCP_BPose), 100);
  for (const auto& c : cases) {
    WriteAll(path_, c.text);
    EXPECT_EQ(loadCalibrationData(path_.c_str()), 0) << c.what;
    EXPECT_EQ(CalibratedPoses(), Bit(CalibrationPose::GCP_BPose)) << c.what;
  }
  EXPECT_EQ(loadCalibrationData((path_ + ".missing").c_str()), 0);
  EXPECT_EQ(loadCalibrationData(nullptr), 0);
  // The undamaged text loads from the same path, so the refusals above came from the content. The
  // mask is replaced, not merged: the BPose bit is gone.
  WriteAll(path_, good);
  EXPECT_EQ(loadCalibrationData(path_.c_str()), 1);
  EXPECT_EQ(CalibratedPoses(), Bit(CalibrationPose::GCP_VPose));
}

TEST_F(CalibrationTest, SaveIntoAMissingFolderFailsAndLeavesNoFile) {
  const std::string bad = ::testing::TempDir() + "kova_sim_no_such_folder/cal.xml";
  EXPECT_EQ(saveCalibrationData(bad.c_str()), 0);
  EXPECT_TRUE(ReadAll(bad).empty());
  KovaSimFileOp op{};
  // A failed save is still recorded, with ok at 0.
  ASSERT_EQ(kovaSim_GetCalibrationFileOp(0, &op), 1);
  EXPECT_EQ(op.save, 1);
  EXPECT_EQ(op.ok, 0);
}

// A save killed half-way leaves its temporary file beside the calibration file; the next save
// removes it, and only it.
TEST_F(CalibrationTest, SaveRemovesTheTemporaryFileOfAnInterruptedSave) {
  kova_test::ScratchFolder folder("sim_calibration");
  const std::string file = (folder.path() / "CalibrationData.xml").string();
  const std::string left = (folder.path() / ".CalibrationData.xml.Ab12Cd").string();
  // Same suffix but for another target file, so a clean-up matching too broadly would delete it.
  const std::string other = (folder.path() / ".OpticalDeviceBindInfo.xml.Ab12Cd").string();
  WriteAll(left, "");
  WriteAll(other, "");
  CompleteVPose();
  ASSERT_EQ(saveCalibrationData(file.c_str()), 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    names.push_back(e.path().filename());
  // Directory iteration has no set order; sorted, the dot file comes first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".OpticalDeviceBindInfo.xml.Ab12Cd", "CalibrationData.xml"}));
  EXPECT_EQ(loadCalibrationData(file.c_str()), 1);
}

// kova_app with no arguments, as a new user first runs it: the calibration, key 1, the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace {

TEST(Tour, ANewUsersFirstRunCalibratesThenSwitchesByKeyAndPerformsEveryInteraction) {
  kova_test::ScratchFolder home("tour_home_");
  const std::filesystem::path data = home.path() / "data";
  // A fresh home folder: no data folder, no calibration, no trace yet.
  const std::string command =
      "HOME='" + home.path().string() + "' XDG_DATA_HOME='" + data.string() + "' ./kova_app 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> chunk{};
  while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;

  const size_t saved = out.find("calibration complete; calibration file saved");
  const size_t key = out.find("key 1: to the scene \"TableScene_1\"");
  const size_t done = out.find("every interaction gave its expected events");
  ASSERT_NE(saved, std::string::npos) << out;
  ASSERT_NE(key, std::string::npos) << out;
  ASSERT_NE(done, std::string::npos) << out;
  EXPECT_LT(saved, key);
  EXPECT_LT(key, done);
  EXPECT_TRUE(std::filesystem::exists(data / "kova_glove/simulated/CalibrationData.xml"));
  EXPECT_TRUE(std::filesystem::exists(data / "kova_glove/simulated/table_trace.jsonl"));
}

}  // namespace

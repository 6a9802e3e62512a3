// kova_app as a user runs it: the command line of every subcommand, and no arguments at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs ./kova_app (beside the tests) with `arguments`, both streams captured.
ProgramRun KovaApp(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " ./kova_app " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
    run.out.append(chunk.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CommandLine, EverySubcommandAnswersHelpAndRefusesABadOptionWithStatusTwo) {
  for (const char* sub : {"calibrate", "table", "monitor", "tour"}) {
    SCOPED_TRACE(sub);
    const ProgramRun help = KovaApp(std::string(sub) + " --help");
    EXPECT_EQ(help.status, 0) << help.out;
    EXPECT_THAT(help.out, ::testing::HasSubstr("usage"));
    const ProgramRun bad = KovaApp(std::string(sub) + " --no-such-option");
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_THAT(bad.out, ::testing::HasSubstr("--no-such-option"));
  }
  EXPECT_EQ(KovaApp("no-such-subcommand").status, 2);
}

TEST(Tour, ANewUsersFirstRunCalibratesThenSwitchesByKeyAndPerformsEveryInteraction) {
  kova_test::ScratchFolder home("tour_home_");
  const std::filesystem::path data = home.path() / "data";
  // A fresh home folder: no data folder, no calibration, no trace yet.
  const ProgramRun run =
      KovaApp("", "HOME='" + home.path().string() + "' XDG_DATA_HOME='" + data.string() + "'");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;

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

// kova_app as a user runs it: the command line of every subcommand, and no arguments at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The subcommands of this build: view only with the viewer.
std::vector<std::string> Subcommands() {
  std::vector<std::string> subs{"tour", "calibrate", "table", "trials", "monitor"};
#ifdef KOVA_HAVE_VIEWER
  subs.emplace_back("view");
#endif
  return subs;
}

TEST(CommandLine, TheProgramAndEverySubcommandAnswerHelpWithStatusZero) {
  const ProgramRun all = KovaApp("help");
  EXPECT_EQ(all.status, 0) << all.out;
  for (const std::string& sub : Subcommands()) {
    SCOPED_TRACE(sub);
    EXPECT_THAT(all.out, ::testing::HasSubstr(sub)) << "kova_app help lists it";
    const ProgramRun help = KovaApp(sub + " --help");
    EXPECT_EQ(help.status, 0) << help.out;
    EXPECT_THAT(help.out, ::testing::HasSubstr("Usage: kova_app " + sub));
  }
  for (const char* help : {"--help", "-h", "help table"}) {
    const ProgramRun run = KovaApp(help);
    EXPECT_EQ(run.status, 0) << help << ": " << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr("Usage: kova_app")) << help;
  }
}

TEST(CommandLine, ABadOptionValueOrSubcommandEndsWithStatusTwoAndAMessageNamingIt) {
  struct Case {
    std::string arguments;
    std::string named;  // in the message
  };
  std::vector<Case> cases{
      {"no-such-subcommand", "no-such-subcommand"},
      {"--no-such-option", "--no-such-option"},  // the tour's, as no subcommand is named
      {"table trials", "trials"},                // one subcommand at a time
      {"tour --frame-time 0", "--frame-time"},
      {"calibrate --frame-time 0.2", "--frame-time"},
      {"calibrate --time-limit nan", "--time-limit"},
      {"calibrate --data-dir ''", "--data-dir"},
      {"calibrate --pictures", "--pictures"},
      {"calibrate --verbose extra", "extra"},
      {"table --frame-time fast", "--frame-time"},
      {"table --trace", "--trace"},
      {"table --no-such-option", "--no-such-option"},
      {"trials --runs 0", "--runs"},
      {"trials --runs many", "--runs"},
      {"trials --runs 100001", "--runs"},
      {"trials --seed -3", "--seed"},
      {"trials --jitter -1", "--jitter"},
      {"trials --jitter nan", "--jitter"},
      {"trials --profile robot", "--profile"},
      {"trials --only juggle", "--only"},
      {"trials --json", "--json"},
      {"trials --fast", "--fast"},
      {"monitor --seconds -1", "--seconds"},
      {"monitor --no-such-option", "--no-such-option"},
  };
#ifdef KOVA_HAVE_VIEWER
  cases.push_back({"view --scene Nowhere", "--scene"});
  cases.push_back({"view --frames 0", "--frames"});
  cases.push_back({"view --play calibrate", "--play"});
#endif
  for (const Case& c : cases) {
    const ProgramRun run = KovaApp(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.named)) << c.arguments;
  }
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

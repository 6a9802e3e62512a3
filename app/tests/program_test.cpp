// kova_app as a user runs it: the command line of every subcommand, and no arguments at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_folder.h"

namespace {

using program_test::KovaApp;
using program_test::ProgramRun;

// The subcommands of this build: view only with the viewer.
std::vector<std::string> Subcommands() {
  // These names are typed into command lines and looked for in the help text, so each must be
  // spelled as the program spells it. A subcommand added here is covered by the help test at once,
  // and the viewer's name is added under the macro its other cases use.
  std::vector<std::string> subs{"tour", "calibrate", "table", "trials", "trials-merge", "monitor"};
#ifdef KOVA_HAVE_VIEWER
  subs.emplace_back("view");
#endif
  return subs;
}

// Asks for help in every form and expects status 0 each time. The listing has to mention each
// subcommand, and each subcommand's own help has to print a usage line with its name in it.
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
  // The last entry is two words in one string; the shell that KovaApp goes through splits it into
  // `help` and `table`. Only the start of the usage line is compared, which fits both the general
  // help and that of one subcommand.
  for (const char* help : {"--help", "-h", "help table"}) {
    const ProgramRun run = KovaApp(help);
    EXPECT_EQ(run.status, 0) << help << ": " << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr("Usage: kova_app")) << help;
  }
}

TEST(CommandLine, VersionIsAskedWithVersionOrV) {
  for (const char* asked : {"--version", "-V"}) {
    const ProgramRun run = KovaApp(asked);
    EXPECT_EQ(run.status, 0) << asked << ": " << run.out;
    // Compared whole, not as a substring. KovaApp folds the error stream into the output here, so
    // one extra line on either stream fails the test, and a new version number has to be changed
    // here too.
    EXPECT_EQ(run.out, "kova_app 0.1\n") << asked;
  }
}

// Status 2 stands for a command line that cannot be accepted; the recording tests expect 1 where
// the command line is well formed but the work fails. Each row starts the program afresh, and the
// checks are EXPECTs, so one wrong row does not hide the rows after it.
TEST(CommandLine, ABadOptionValueOrSubcommandEndsWithStatusTwoAndAMessageNamingIt) {
  struct Case {
    // Read by a shell, so quotes work as they do at a prompt: `''` passes an empty value, and
    // `'pinch, carry'` arrives as one argument despite its space.
    std::string arguments;
    std::string named;  // in the message
  };
  // The float rows sit at the edges of the type: 1e-50 rounds to zero as a float, while 1e39 and
  // 1e60 exceed its largest value, about 3.4e38. The shard rows show that shards count from one
  // and stop at the total: 0/2 and 3/2 are both refused.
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
      // Values that pass as a double but not as the float they are kept in.
      {"table --frame-time 1e-50", "--frame-time"},
      {"calibrate --frame-time 1e-45", "--frame-time"},
      {"calibrate --time-limit 1e60", "--time-limit"},
      {"trials --jitter 1e39", "--jitter"},
      // A flag given a value it cannot take.
      {"monitor --plain=abc", "--plain=abc"},
      {"monitor --plain={", "--plain={"},
      {"table --trace", "--trace"},
      {"table --no-such-option", "--no-such-option"},
      {"trials --runs 0", "--runs"},
      {"trials --runs many", "--runs"},
      {"trials --runs 100001", "--runs"},
      {"trials --seed -3", "--seed"},
      {"trials --jitter -1", "--jitter"},
      {"trials --jitter nan", "--jitter"},
      {"trials --profile robot", "--profile"},
      // A bad interaction lists the short names.
      {"trials --only juggle",
       "--only: \"juggle\" is none of pinch, throw, two-finger, lift, "
       "clap, poke, hand-over, gestures, ray"},
      {"table --only 'pinch, carry'", "--only: \"pinch, carry\" is none of pinch, throw,"},
      {"trials --json", "--json"},
      {"trials --fast", "--fast"},
      {"trials --jobs 0", "--jobs"},
      {"trials --shard 3/2", "--shard"},
      {"trials --shard 0/2", "--shard"},
      {"trials --shard half", "--shard"},
      {"trials --json /no/such/folder/t.json", "--json"},
      {"trials-merge --json out.json", "files"},
      {"trials-merge no-such-file.json --json out.json", "no-such-file.json"},
      {"table --trace /no/such/folder/t.jsonl", "/no/such/folder"},
      {"monitor --seconds -1", "--seconds"},
      {"monitor --no-such-option", "--no-such-option"},
  };
#ifdef KOVA_HAVE_VIEWER
  // These rows expect an option of `view` to be named in the message, so they belong only in a
  // build that has that subcommand.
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

// --only takes an interaction's short name or its long one, in the table and the trials.
TEST(CommandLine, OnlyTakesTheShortNameOrTheLongOne) {
  kova_test::ScratchFolder folder("only_");
  // Starts with a space so that it can be appended to any command, and is quoted for the shell. It
  // keeps what the runs write inside the scratch folder.
  const std::string dataDir = " --data-dir '" + folder.path().string() + "'";
  struct Case {
    std::string arguments;
    // The padding is part of the expected text. In the table's rows "ok" starts 28 characters
    // after the name does: 25 letters and 3 spaces for the first, 16 and 12 for the second. A
    // change of column width has to be made here as well.
    std::string played;  // the only interaction in the summary
  };
  const Case cases[] = {
      {"table --only pinch", "pinch, carry and put down   ok"},
      {"table --only 'two-finger pinch'", "two-finger pinch            ok"},
      {"trials --profile scripted --runs 1 --quiet --only ray", "ray button                 1 "},
      {"trials --profile scripted --runs 1 --quiet --only hand-over",
       "hand-over                  1 "},
  };
  for (const Case& c : cases) {
    const ProgramRun run = KovaApp(c.arguments + dataDir);
    EXPECT_EQ(run.status, 0) << c.arguments << ": " << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.played)) << c.arguments << ": " << run.out;
    // No row selects an interaction with "throw" in its name, so finding the word would mean that
    // --only let others through.
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("throw"))) << c.arguments;
  }
}

// The terminal of a table run: the layers' diagnostic lines (the interaction layer writes one at
// error level as each pinch starts) only with --verbose, and then on the error stream.
TEST(Table, ARunsTerminalHoldsTheLayersDiagnosticLinesOnlyWhenVerbose) {
  kova_test::ScratchFolder folder("table_log_");
  // Beside the data folder, not in it. The shell's `2>` empties the file as each run starts, so
  // after the second run it holds the verbose run's lines alone.
  const std::string errors = (folder.path() / "errors.txt").string();
  const std::string dataDir = " --data-dir '" + (folder.path() / "data").string() + "'";
  // Reads the file anew at each call, so it has to be called after the run in question and before
  // the next one.
  const auto readErrors = [&errors] {
    std::ifstream in(errors);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const ProgramRun normal = KovaApp("table" + dataDir, "", errors);
  EXPECT_EQ(normal.status, 0) << normal.out;
  EXPECT_THAT(normal.out, ::testing::HasSubstr("every interaction gave its expected events"));
  EXPECT_EQ(readErrors(), "");
  // The error stream went to the file, so this looks at standard output alone: the diagnostic must
  // not have moved there either.
  EXPECT_THAT(normal.out, ::testing::Not(::testing::HasSubstr("AddPinchObject")));

  const ProgramRun verbose = KovaApp("table --verbose" + dataDir, "", errors);
  EXPECT_EQ(verbose.status, 0) << verbose.out;
  // Scene time, level, source file and line, then the text. The line number is matched as any
  // digits so that edits to that source do not break the test.
  EXPECT_THAT(readErrors(), ::testing::ContainsRegex(
                                "\\[ +[0-9.]+ s\\] error kova_glove_interaction_hand.cpp:[0-9]+: "
                                "\\[Pinch\\] AddPinchObject"));
  // Information lines go to standard output even when verbose, while diagnostics go to the error
  // stream; the two checks together pin that split.
  EXPECT_THAT(verbose.out, ::testing::ContainsRegex("\\[ +[0-9.]+ s\\] info [a-z_]+.cpp:[0-9]+: "
                                                    "StartKOVADongle"));
}

// Every command that runs the session keeps the log's information lines ("StartKOVADongle" as
// the dongle starts) off the terminal unless --verbose.
TEST(CommandLine, TheLogsInformationLinesReachTheTerminalOnlyWithVerbose) {
  kova_test::ScratchFolder folder("verbose_");
  // These commands are given no --data-dir, so the variable is what leads their files into the
  // scratch folder.
  const std::string environment = "XDG_DATA_HOME='" + folder.path().string() + "'";
  // Each command has to end by itself, since KovaApp waits for it; hence the one second for the
  // monitor and the 30 frames for the viewer.
  std::vector<std::string> commands{"calibrate", "monitor --seconds 1 --plain"};
#ifdef KOVA_HAVE_VIEWER
  // The viewer is run only where a display is set, so the test still passes on a machine without
  // one.
  if (std::getenv("DISPLAY") != nullptr) commands.emplace_back("view --frames 30");
#endif
  for (const std::string& command : commands) {
    const ProgramRun normal = KovaApp(command, environment);
    EXPECT_EQ(normal.status, 0) << command << ": " << normal.out;
    // No error file is named, so both streams are searched at once.
    EXPECT_THAT(normal.out, ::testing::Not(::testing::HasSubstr("StartKOVADongle"))) << command;
    EXPECT_THAT(normal.out, ::testing::Not(::testing::HasSubstr("doLoadByWWW"))) << command;
    const ProgramRun verbose = KovaApp(command + " --verbose", environment);
    EXPECT_EQ(verbose.status, 0) << command << ": " << verbose.out;
    EXPECT_THAT(verbose.out,
                ::testing::ContainsRegex("\\[ +[0-9.]+ s\\] info kova_device.cpp:[0-9]+: "
                                         "StartKOVADongle"))
        << command;
  }
}

// With no arguments the program runs the tour. The test takes the position of three messages in
// the output and requires them in order: calibration saved, scene switched by key, table finished.
TEST(Tour, ANewUsersFirstRunCalibratesThenSwitchesByKeyAndPerformsEveryInteraction) {
  kova_test::ScratchFolder home("tour_home_");
  // Only named here, not created, so the program has to make it. HOME is replaced as well, which
  // keeps the user's real home folder out of the run.
  const std::filesystem::path data = home.path() / "data";
  // A fresh home folder: no data folder, no calibration, no trace yet.
  const ProgramRun run =
      KovaApp("", "HOME='" + home.path().string() + "' XDG_DATA_HOME='" + data.string() + "'");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;

  const size_t saved = out.find("calibration complete; calibration file saved");
  const size_t key = out.find("key 1: to the scene \"TableScene_1\"");
  const size_t done = out.find("every interaction gave its expected events");
  // These must stop the test before the order is compared: npos is the largest size_t, so with the
  // last message missing `key < done` would still hold.
  ASSERT_NE(saved, std::string::npos) << out;
  ASSERT_NE(key, std::string::npos) << out;
  ASSERT_NE(done, std::string::npos) << out;
  EXPECT_LT(saved, key);
  EXPECT_LT(key, done);
  EXPECT_TRUE(std::filesystem::exists(data / "kova_glove/simulated/CalibrationData.xml"));
  EXPECT_TRUE(std::filesystem::exists(data / "kova_glove/simulated/table_trace.jsonl"));
}

}  // namespace

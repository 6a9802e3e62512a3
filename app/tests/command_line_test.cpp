// The program's command line on its own: which subcommand runs, and how values are read.
#include "app/cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Two subcommands, "first" the default; each run is logged and gives a status of its own.
struct TwoCommands {
  kova_app::CommandLine line{"first"};
  std::vector<std::string> ran;
  bool loud = false;
  int count = 0;
  uint64_t seed = 0;
  double scale = 0.0;
  std::string name;
  std::ostringstream out, err;

  // The options write into the members and the callbacks capture `this`, so the object has to stay
  // where it was built; the tests create it in place and never move it.
  TwoCommands() {
    // Status 7 differs from the 0 of "second" and of help and from the 2 of a refused line, so the
    // status alone shows that "first" ran.
    CLI::App& first = line.Add("first", "the default", [this] {
      ran.push_back("first");
      return 7;
    });
    first.add_flag("--loud", loud);
    // `transform` lets the validator rewrite the text before CLI11 converts it, while `check` only
    // accepts or refuses it.
    first.add_option("--count", count)->transform(kova_app::WholeNumber(1, 100));
    first.add_option("--seed", seed)->transform(kova_app::WholeNumber(0, UINT64_MAX));
    CLI::App& second = line.Add("second", "another", [this] {
      ran.push_back("second");
      return 0;
    });
    // The lower bound is excluded and the upper one included: the tests see "0" refused and "1"
    // accepted.
    second.add_option("--scale", scale)->check(kova_app::Number(0.0, 1.0, true));
    second.add_option("--name", name)->check(kova_app::OneOf({"a", "b"}));
  }
  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    return line.Run(static_cast<int>(args.size()), args.data(), out, err);
  }
};

TEST(CommandLineParsing, WithoutASubcommandTheDefaultRunsWithTheArgumentsGiven) {
  // A new object for every run, because the log of runs, the option values and both streams carry
  // over from one run to the next.
  TwoCommands a;
  EXPECT_EQ(a.Run({}), 7);
  EXPECT_THAT(a.ran, ::testing::ElementsAre("first"));

  TwoCommands b;
  EXPECT_EQ(b.Run({"--loud"}), 7);
  EXPECT_TRUE(b.loud);

  TwoCommands c;
  EXPECT_EQ(c.Run({"second", "--help"}), 0);
  EXPECT_TRUE(c.ran.empty()) << "help runs nothing";
  EXPECT_THAT(c.out.str(), HasSubstr("--scale"));

  TwoCommands d;
  EXPECT_EQ(d.Run({"help"}), 0);
  EXPECT_TRUE(d.ran.empty());
  EXPECT_THAT(d.out.str(), HasSubstr("--loud"));
  EXPECT_THAT(d.out.str(), HasSubstr("--scale"));
}

TEST(CommandLineParsing, ValuesAreReadAsWrittenInDecimalAndTheLastOneCounts) {
  TwoCommands a;
  // Read as octal, "010" would give 8 instead of 10; the seed is the largest value 64 bits can
  // hold.
  EXPECT_EQ(a.Run({"first", "--count", "010", "--seed", "18446744073709551615"}), 7) << a.err.str();
  EXPECT_EQ(a.count, 10);
  EXPECT_EQ(a.seed, UINT64_MAX);

  TwoCommands b;
  EXPECT_EQ(b.Run({"second", "--scale", "0.5", "--scale", "1", "--name", "b"}), 0) << b.err.str();
  EXPECT_EQ(b.scale, 1.0);
  EXPECT_EQ(b.name, "b");

  // The first seed is one past UINT64_MAX. 0x10 would be 16 and within 1 to 100, so it is refused
  // for its form and not for its size.
  const std::vector<std::pair<std::vector<const char*>, std::string>> refused{
      {{"first", "--seed", "18446744073709551616"}, "--seed"},
      {{"first", "--count", "0x10"}, "--count"},
      {{"second", "--scale", "0"}, "--scale"},
      {{"second", "--name", "c"}, "\"c\" is none of \"a\", \"b\""},
  };
  for (const auto& [args, message] : refused) {
    TwoCommands t;
    EXPECT_EQ(t.Run(args), 2) << message;
    EXPECT_THAT(t.err.str(), HasSubstr(message));
    EXPECT_TRUE(t.ran.empty());
  }
}

}  // namespace

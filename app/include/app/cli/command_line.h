// The command line of kova_app on CLI11: one CLI::App with a subcommand per command, every option
// typed and checked by CLI11, --help on each, status 2 with a message naming the option for a bad
// option, value or subcommand.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace kova_app {

class CommandLine {
 public:
  // `defaultCommand` runs when no subcommand is named; arguments given without one go to it.
  explicit CommandLine(std::string defaultCommand);

  // Adds a subcommand; `run` gives its exit status when it is chosen, after its options were
  // parsed into the variables they are bound to (which must live as long as `run`).
  CLI::App& Add(const std::string& name, const std::string& summary, std::function<int()> run);
  // "--version" or "-V" as the first argument prints `text` and ends with status 0.
  void SetVersion(std::string text) { version_ = std::move(text); }

  // Parses argv and runs the chosen subcommand: its status, 0 after a help text, 2 with a
  // message on `err` for a bad option, value or subcommand.
  int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

 private:
  CLI::App app_;
  std::string default_;
  std::string version_;
  CLI::App* help_ = nullptr;  // "help": every subcommand's options
  std::vector<std::pair<CLI::App*, std::function<int()>>> commands_;
};

// "--data-dir DIR", the folder the scenarios keep their files in.
void AddDataFolderOption(CLI::App& sub, std::string& folder);

// Checks of option values; each message says what the value must be.

// The shortest frame time a scripted run takes (s): 10 000 frames per second of scene time.
inline constexpr double kLeastFrameTime = 1e-4;

// A finite decimal number from `low` to `high`, or above `low` when `aboveLow`, for a double.
CLI::Validator Number(double low, double high, bool aboveLow = false);
// The same for a float option: the value is checked as the float it becomes.
CLI::Validator FloatNumber(double low, double high, bool aboveLow = false);
// A whole number in decimal from `low` to `high` (CLI11 alone reads "010" as octal and "-3" into
// an unsigned option); leading zeros are dropped.
CLI::Validator WholeNumber(uint64_t low, uint64_t high);
// One of `names`, listed in the help and the message.
CLI::Validator OneOf(std::vector<std::string> names);
// One of `names` or of their `aliases` (the same length, "" for none), turned into its name;
// only the names are listed.
CLI::Validator OneOf(std::vector<std::string> names, std::vector<std::string> aliases);
// A file's or folder's name: not empty.
CLI::Validator NotEmpty();

}  // namespace kova_app

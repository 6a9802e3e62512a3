/*
 * Turns the program's arguments into the run of a single subcommand and answers bad input with a
 * short message and exit status 2. Add pairs a CLI11 subcommand with the function that does its
 * work; Run rewrites the arguments so that a subcommand comes first, lets CLI11 parse them and
 * then calls the matching function. The functions after that build validators for options: an
 * empty string accepts the value, and other text is the refusal that Run prints after the
 * subcommand's name. Subcommands have to be added before Run is called.
 */
#include "app/cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <ostream>
#include <sstream>

namespace kova_app {

namespace {

bool IsHelp(const std::string& arg) {
  return arg == "-h" || arg == "--help" || arg == "help";
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Stream formatting drops trailing zeros, so 0.5 reads "0.5" in a message, where std::to_string
// would give "0.500000".
std::string Shown(double v) {
  std::ostringstream text;
  text << v;
  return text.str();
}

}  // namespace

CommandLine::CommandLine(std::string defaultCommand)
    : app_("The glove application layer on the simulated gloves.", "kova_app"),
      default_(std::move(defaultCommand)) {
  // One subcommand at most: a second name is an unexpected argument, not a second run.
  app_.require_subcommand(0, 1);
  // An option given twice keeps its last value; subcommands take this from here.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app_.footer("With no subcommand kova_app runs \"" + default_ +
              "\", and options given without a subcommand go to it.\n"
              "\"kova_app SUBCOMMAND --help\" lists a subcommand's options; \"kova_app help\" "
              "lists them all.");
  // The pointer is kept because "help" has no entry in commands_; Run asks it directly whether it
  // was parsed.
  help_ = app_.add_subcommand("help", "every subcommand with its options");
}

// The caller adds its options to the returned subcommand, which app_ owns. `run` is called only
// after the whole parse has succeeded, so it can read the values those options stored.
CLI::App& CommandLine::Add(const std::string& name, const std::string& summary,
                           std::function<int()> run) {
  CLI::App* sub = app_.add_subcommand(name, summary);
  sub->footer("");  // the program's footer is about subcommands
  commands_.emplace_back(sub, std::move(run));
  return *sub;
}

// Returns 0 for version and help, 2 for arguments that are not understood, and otherwise whatever
// the subcommand's function returns. Help and version go to `out`, complaints to `err`.
int CommandLine::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // Skips the program's name; the max keeps the range empty, not reversed, when argc is 0.
  std::vector<std::string> args(argv + 1, argv + std::max(argc, 1));
  // Recognised only as the first argument and only when a version text is set; elsewhere it is
  // parsed like other options.
  if (!version_.empty() && !args.empty() && (args.front() == "--version" || args.front() == "-V")) {
    out << version_ << '\n';
    return 0;
  }
  // With a default of "monitor", "--seconds 5" becomes "monitor --seconds 5". A leading -h or
  // --help is left alone so that it gives the program's help, and a leading word without a dash
  // has to be a subcommand's name.
  if (args.empty() || (args.front().starts_with('-') && !IsHelp(args.front())))
    args.insert(args.begin(), default_);
  // A lone "help" stays in place and is answered after the parse.
  if (args.front() == "help" && args.size() > 1) {  // "help table": the table's help
    args.erase(args.begin());
    args.emplace_back("--help");
  }
  // Both copies are for the messages below: the list is about to be reversed, and CLI11 consumes
  // it while parsing.
  const std::string first = args.front();
  const std::vector<std::string> given = args;
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  try {
    app_.parse(args);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a request for help by throwing too, with the success code; exit() prints the
    // help to `out` and returns 0.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app_.exit(e, out);
    const std::string program = app_.get_name();
    if (app_.get_subcommands().empty()) {  // the first argument names no subcommand
      err << program << ": unknown subcommand \"" << first << "\"\n(\"" << program
          << " --help\" lists them)\n";
      return 2;
    }
    const std::string where = program + " " + app_.get_subcommands().front()->get_name();
    err << where << ": " << e.what() << "\n(\"" << where << " --help\" lists the options)\n";
    return 2;
  } catch (const std::exception& e) {
    // A value CLI11 hands to a conversion of its own (a flag's "--plain=abc") throws a
    // standard exception: still a bad value, named by the argument that carries one.
    const std::string program = app_.get_name();
    const std::string where = app_.get_subcommands().empty()
                                  ? program
                                  : program + " " + app_.get_subcommands().front()->get_name();
    std::string named;
    for (const std::string& arg : given) {
      if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
        named = arg;
        break;
      }
    }
    err << where << ": "
        << (named.empty() ? "a value is not understood (" + std::string(e.what()) + ")"
                          : Quoted(named) + ": the option takes no such value")
        << "\n(\"" << where << " --help\" lists the options)\n";
    return 2;
  }
  if (help_->parsed()) {
    out << app_.get_formatter()->make_help(&app_, app_.get_name(), CLI::AppFormatMode::All);
    return 0;
  }
  // At most one entry can match, because the constructor allows a single subcommand.
  for (const auto& [sub, run] : commands_)
    if (sub->parsed()) return run();
  return 2;  // not reached: the default subcommand is always named
}

// The option writes into `folder` by reference, so the string must outlive the parse; it keeps its
// earlier content when the option is not given.
void AddDataFolderOption(CLI::App& sub, std::string& folder) {
  sub.add_option("--data-dir", folder,
                 "the data folder (default: the persistent one; on the simulated gloves its "
                 "subfolder \"simulated\")")
      ->type_name("DIR")
      ->check(NotEmpty());
}

namespace {

// A finite number from `low` to `high` (above `low` when `aboveLow`), checked as the type `T`
// it is stored in, so that a value that would become 0 or infinity there is refused.
template <typename T>
CLI::Validator NumberIn(double low, double high, bool aboveLow) {
  // An upper bound that is infinite or at the type's limit is left out: 0 to infinity reads "of at
  // least 0", while above 0 up to 5 reads "above 0 and at most 5".
  std::string range;
  if (std::isfinite(high) && high < std::numeric_limits<T>::max())
    range = (aboveLow ? "above " : "from ") + Shown(low) + (aboveLow ? " and at most " : " to ") +
            Shown(high);
  else
    range = (aboveLow ? "above " : "of at least ") + Shown(low);
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        // `end` must reach the end of the text, which refuses "5s"; "inf", "nan" and an
        // overflowing "1e999" do parse but fail the finite test.
        char* end = nullptr;
        const double read = std::strtod(value.c_str(), &end);
        const bool parsed = !value.empty() && *end == '\0' && std::isfinite(read) &&
                            std::abs(read) <= std::numeric_limits<T>::max();
        // The bounds are compared after rounding to `T`: 1e-50 is above 0 as a double but becomes
        // 0 as a float, so "above 0" refuses it there.
        const double v = static_cast<double>(static_cast<T>(read));
        if (parsed && std::isfinite(v) && (aboveLow ? v > low : v >= low) && v <= high) return {};
        return Quoted(value) + " is not a number " + range;
      },
      "a number " + range);
}

}  // namespace

CLI::Validator Number(double low, double high, bool aboveLow) {
  return NumberIn<double>(low, high, aboveLow);
}

CLI::Validator FloatNumber(double low, double high, bool aboveLow) {
  return NumberIn<float>(low, high, aboveLow);
}

// Both bounds are included. 1 to 16 reads "from 1 to 16"; with `high` at INT64_MAX or beyond, a
// `low` of 1 reads "of at least 1".
CLI::Validator WholeNumber(uint64_t low, uint64_t high) {
  // Bounds as large as the integer types go are no part of what a user is told.
  const bool unbounded = high >= static_cast<uint64_t>(INT64_MAX);
  const std::string range = !unbounded
                                ? "from " + std::to_string(low) + " to " + std::to_string(high)
                            : low > 0 ? "of at least " + std::to_string(low)
                                      : "up to " + std::to_string(high);
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        // The digits are checked first because strtoull itself skips leading spaces and accepts a
        // sign, turning "-1" into a huge number.
        const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good value.
        errno = 0;
        const unsigned long long v = digits ? std::strtoull(value.c_str(), nullptr, 10) : 0;
        if (!digits || errno == ERANGE || v < low || v > high)
          return Quoted(value) + " is not a whole number " + range;
        // Leading zeros go, "010" becoming "10", so that no later conversion can take the text for
        // octal. CLI11 gives a validator attached with check a copy, so the rewritten text reaches
        // the option only through transform.
        value = std::to_string(v);
        return {};
      },
      "a whole number " + range);
}

// The match is exact, case included. The lambda holds its own copies of the names and the list,
// since the validator outlives this call.
CLI::Validator OneOf(std::vector<std::string> names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + Quoted(n);
  return CLI::Validator(
      [names = std::move(names), list](std::string& value) -> std::string {
        if (std::find(names.begin(), names.end(), value) != names.end()) return {};
        return Quoted(value) + " is none of " + list;
      },
      "one of " + list);
}

// aliases[i] stands for names[i], and the alias list may be shorter. With names "left", "right"
// and aliases "l", "r", the value "r" is replaced by "right". The refusal lists the names without
// the aliases.
CLI::Validator OneOf(std::vector<std::string> names, std::vector<std::string> aliases) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return CLI::Validator(
      [names = std::move(names), aliases = std::move(aliases), list](std::string& value) {
        for (size_t i = 0; i < names.size(); ++i) {
          if (value == names[i] || (i < aliases.size() && value == aliases[i])) {
            value = names[i];
            return std::string();
          }
        }
        return Quoted(value) + " is none of " + list;
      },
      "one of " + list);
}

// The empty description leaves the option's help text without an addition for this check.
CLI::Validator NotEmpty() {
  return CLI::Validator(
      [](std::string& value) -> std::string { return value.empty() ? "needs a name" : ""; }, "");
}

}  // namespace kova_app

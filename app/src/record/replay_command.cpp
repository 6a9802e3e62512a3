// The subcommand "replay": its command line, and the view a build with the viewer lends it.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "app/cli/command_line.h"
#include "app/record/replay.h"
#include "recorder/recording.h"

namespace kova_app {

namespace {

// The static is built at the first call, so the factory can be set or asked for whatever the order
// in which files initialize their globals.
ReplayViewFactory& ViewFactory() {
  static ReplayViewFactory factory;
  return factory;
}

}  // namespace

void SetReplayViewFactory(ReplayViewFactory factory) {
  ViewFactory() = std::move(factory);
}

namespace {

// The targets the command line's options are parsed into; the defaults hold for options that are
// not given.
struct ReplayArguments {
  ReplayOptions options;
  bool view = false;
  double speed = 1.0;
  std::string pictures;
};

// Takes a copy, so the onFrame set below stays out of the arguments the command line is bound to.
// Returns 2 for a contradictory command line and 1 when the viewer or the recording fails.
int RunReplayCommand(ReplayArguments args) {
  ReplayOptions& o = args.options;
  // Equal times pass: --from 3 --to 3 is accepted.
  if (o.from > o.to) {
    std::cerr << "replay: --from " << o.from << " is after --to " << o.to << '\n';
    return 2;
  }
  if (args.view || !args.pictures.empty()) {
    if (!ViewFactory()) {
      std::cerr << "replay: --view and --pictures need the viewer, which this build leaves out\n";
      return 1;
    }
    // Read here just for the scene's name, which the factory needs; RunReplay reads the file again
    // for the frames.
    kova_rec::Recording head;
    std::string error;
    if (!kova_rec::ReadRecording(o.file, head, error, false)) {
      std::cerr << "replay: " << error << '\n';
      return 1;
    }
    // The factory reports failure by returning an empty function, with the reason in error.
    o.onFrame = ViewFactory()(args.view, args.speed, args.pictures, head.scene(), &error);
    if (!o.onFrame) {
      std::cerr << "replay: " << error << '\n';
      return 1;
    }
  }
  return RunReplay(o, std::cout, std::cerr);
}

}  // namespace

void AddReplayCommand(CommandLine& line) {
  // Shared, because the options write into it when the command line is parsed, after this function
  // has returned. The callback holds a reference, which keeps the bound fields alive.
  auto args = std::make_shared<ReplayArguments>();
  ReplayOptions& o = args->options;
  CLI::App& sub = line.Add("replay", "plays a recording made with \"record\"",
                           [args] { return RunReplayCommand(*args); });
  sub.add_option("file", o.file, "the recording")->required()->type_name("FILE")->check(NotEmpty());
  sub.add_flag("--view", args->view, "in a window");
  sub.add_option("--trace", o.traceFile, "the application events as JSON lines")
      ->type_name("OUT")
      ->check(NotEmpty());
  sub.add_option("--pictures", args->pictures, "a picture every second of the replay into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  // HUGE_VAL leaves the upper end open. Only negative times are refused here; how --from relates
  // to --to is checked when the command runs.
  sub.add_option("--from", o.from, "play from this second of the recording")
      ->type_name("T")
      ->check(Number(0.0, HUGE_VAL));
  sub.add_option("--to", o.to, "play to this second of the recording")
      ->type_name("T")
      ->check(Number(0.0, HUGE_VAL));
  // Handed to the view factory alone, so without --view or --pictures it has no effect.
  sub.add_option("--speed", args->speed, "times real time in the window (default 1)")
      ->type_name("X")
      ->check(Number(0.01, 100.0));
  // The perturbation options go straight into the replay's options; without --view and --pictures
  // they work just the same, since RunReplay applies them to the poses and the finger data.
  sub.add_option("--tremor", o.perturbation.tremorMetres,
                 "a wrist tremor of this many metres on both hands, as the trials play")
      ->type_name("M")
      ->check(Number(0.0, 0.1));
  sub.add_option("--tremor-hz", o.perturbation.tremorHz, "the tremor's frequency (default 8)")
      ->type_name("HZ")
      ->check(Number(0.1, 50.0));
  sub.add_option("--finger-noise", o.perturbation.fingerDegrees,
                 "every finger joint's bend off the recording by up to this many degrees")
      ->type_name("DEG")
      ->check(Number(0.0, 90.0));
  sub.add_option("--seed", o.perturbation.seed, "the seed of the tremor's and noise's phases")
      ->type_name("S")
      ->transform(WholeNumber(0, UINT32_MAX));
  sub.add_option("--data-dir", o.dataFolder,
                 "where the session keeps its files, the calibration file among them (default: "
                 "the persistent data folder's subfolder \"replay\")")
      ->type_name("DIR")
      ->check(NotEmpty());
}

}  // namespace kova_app

// Replaying a recording: the recorded scene loaded in a World that the recording drives (its
// frame times, poses and input), the glove session talking to libKovaGloveReplay, which answers
// from the same file. The application events come out as they did when it was recorded.
#pragma once

#include <functional>
#include <iosfwd>
#include <limits>
#include <string>

#include "engine/world.h"

namespace kova_app {

// A hand played back off its recorded path, as the trials perturb a hand: a wrist tremor on
// both controllers (three sines of `tremorHz`, one per axis, phases from `seed`) and noise on
// every finger joint's bend (kovaReplay_SetFingerNoise). Zero: the recording as it is.
struct ReplayPerturbation {
  float tremorMetres = 0.0f;
  float tremorHz = 8.0f;
  float fingerDegrees = 0.0f;
  uint32_t seed = 1;
};

struct ReplayOptions {
  std::string file;        // the recording
  std::string traceFile;   // the application events as JSON lines; empty: none
  std::string dataFolder;  // where the session keeps its files (default: the "replay" folder)
  double from = 0.0;       // seconds of engine time: frames before run unseen, events unkept
  double to = std::numeric_limits<double>::infinity();  // the last frame played begins by then
  ReplayPerturbation perturbation;
  // Called after each frame from `from` on (a window draws here, a picture is taken).
  std::function<void(const engine::World&)> onFrame;
};

// The process exit status: 0 when the recording was played, 1 with a message naming the
// problem when the file is not a recording the program can play (nothing is written then).
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

// The view and pictures of a replay, set by the program when it is built with the viewer:
// makes the frame observer for `--view` (at `speed` times real time) and `--pictures DIR`;
// empty with `error` when it cannot.
using ReplayView = std::function<void(const engine::World&)>;
using ReplayViewFactory =
    std::function<ReplayView(bool view, double speed, const std::string& pictures,
                             const std::string& scene, std::string* error)>;
void SetReplayViewFactory(ReplayViewFactory factory);

class CommandLine;
// "replay FILE [--view] [--trace OUT] [--pictures DIR] [--from T] [--to T] [--speed X]
// [--data-dir DIR]".
void AddReplayCommand(CommandLine& line);

}  // namespace kova_app

// The glove monitor: runs the glove session with the simulated library (or the configured
// one) inside an engine World and shows, refreshed in place, per glove availability, power
// level, magnetic state, frame rate and the sixteen sensor modules.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "kova_glove.h"

namespace KOVA {
class KOVA_Manager_Thread;
}  // namespace KOVA

namespace kova_app {

struct GloveMonitorOptions {
  double seconds = 0.0;           // run time (s); 0 runs until Ctrl-C
  float framesPerSecond = 90.0f;  // engine frame loop rate
  double refreshSeconds = 0.25;   // display refresh interval (s)
  bool inertia = false;           // session in inertia-only mode
  std::optional<bool> ansi;       // refresh in place; default: TerminalCanRedraw()
};

// One glove as the monitor shows it. Power and magnetic states mean something only while the
// glove is available; a rate is known only once it has been measured.
struct GloveMonitorHand {
  bool available = false;
  KOVA::PowerLevel power = KOVA::PowerLevel::Unknown;
  KOVA::MagneticStatus magnetic = KOVA::MagneticStatus::Unknown;       // Bad after 15 s
  KOVA::MagneticStatus frameMagnetic = KOVA::MagneticStatus::Unknown;  // Bad after 5 s of frames
  std::optional<double> framesPerSecond;  // frames read from the library
  int32_t frameIndex = 0;                 // of the last frame the engine took; 0: none yet
};

struct GloveMonitorModule {
  uint32_t magnetic = 0;
  uint32_t energy = 0;  // percent
  uint32_t signal = 0;
  int32_t online = 0;
};

struct GloveMonitorSnapshot {
  double elapsedSeconds = 0.0;
  std::string library;  // file the session loaded
  bool connected = false;
  bool workerRunning = false;
  KOVA::GloveStatus deviceStatus = KOVA::GloveStatus::Unknown;
  std::optional<double> engineFramesPerSecond;  // once measured
  std::array<GloveMonitorHand, 2> hands{};      // left, right
  std::array<GloveMonitorModule, 16> modules{};
};

// The display lines of one snapshot (no terminal control codes); "-" stands for what is not
// known, and the last line is the legend.
std::vector<std::string> FormatGloveMonitor(const GloveMonitorSnapshot& snapshot);

// The session's state now, as the monitor shows it (rates as measured by the caller).
GloveMonitorSnapshot TakeGloveMonitorSnapshot(KOVA::KOVA_Manager_Thread& manager, double elapsed,
                                              std::optional<double> engineFramesPerSecond,
                                              const std::array<std::optional<double>, 2>& handFps);

// Whether standard output is a terminal that can move its cursor (not TERM=dumb or unset).
bool TerminalCanRedraw();

// Runs the monitor until the time is up or SIGINT arrives, or until the session worker stops by
// itself; closes the session before it returns. Returns the process exit code (0 on a clean
// end, 1 when the session could not open or its worker died, with the reason printed).
int RunGloveMonitor(const GloveMonitorOptions& options, std::ostream& out);

class CommandLine;

// The subcommand "monitor" ([--seconds N] [--inertia] [--plain]).
void AddMonitorCommand(CommandLine& line);

}  // namespace kova_app

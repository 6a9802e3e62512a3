/*
 * Shows the state of the gloves as text, refreshed until a time limit, Ctrl-C or the end of the
 * session's worker. RunGloveMonitor opens the session through a game object, steps the engine
 * world at a steady pace, and at each refresh takes a snapshot, formats it into lines and renders
 * them. Formatting works from the snapshot alone, without asking the session. Rates need two
 * points in time, so the loop measures them between refreshes and passes them in. Ctrl-C only sets
 * a flag, which lets the loop end normally and close the session.
 */
#include "app/cli/glove_monitor.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/cli/command_line.h"
#include "app/cli/glove_library_check.h"
#include "cli/glove_state_names.h"
#include "engine/log.h"
#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"

namespace kova_app {

namespace {

// The type a signal handler may write to portably. The handler does nothing else, because it can
// interrupt the program at any point, even inside a lock or an allocation.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
  g_interrupted = 1;
}

// Installs the Ctrl-C handler for the monitor's lifetime and restores the previous one.
class InterruptGuard {
 public:
  InterruptGuard() {
    // Cleared before the handler goes in: an interrupt left from an earlier run would end this one
    // at once, and clearing it afterwards could lose a new one.
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
};

// What is not known shows as this.
constexpr const char* kUnknown = "-";

const char* Name(KOVA::GloveStatus s) {
  switch (s) {
    case KOVA::GloveStatus::NoDongle:
      return "NoDongle";
    case KOVA::GloveStatus::NoGlove:
      return "NoGlove";
    case KOVA::GloveStatus::LeftGloveAvailable:
      return "LeftGloveAvailable";
    case KOVA::GloveStatus::RightGloveAvailable:
      return "RightGloveAvailable";
    case KOVA::GloveStatus::BothGloveAvailable:
      return "BothGloveAvailable";
    default:
      return kUnknown;  // not read yet, or a code the library should not report
  }
}

// Puts the table's dash in place of the name "Unknown". Other names come back as the same pointer,
// so the text must outlive the result.
const char* Known(const char* name) {
  return std::string_view(name) == "Unknown" ? kUnknown : name;
}

// Keeps the text of the last error-level log line, from any thread, while it lives; the
// layers' diagnostic lines are no reason for anything.
class LastErrorLine {
 public:
  LastErrorLine() {
    // The listener holds `this`, so the object must not be copied or moved, and the destructor
    // removes it under the same owner and name.
    engine::Log::AddLineListener(this, "monitor", [this](const engine::LogLine& line) {
      if (line.level != engine::LogLevel::kError || line.diagnostic) return;
      std::lock_guard<std::mutex> lock(mutex_);
      text_ = line.text;
    });
  }
  ~LastErrorLine() { engine::Log::RemoveLineListener(this, "monitor"); }
  LastErrorLine(const LastErrorLine&) = delete;
  LastErrorLine& operator=(const LastErrorLine&) = delete;
  // Returns a copy made under the lock, since another thread may replace the text right after.
  std::string Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;  // guards text_
  std::string text_;
};

// Module names in the library's order: right glove, left glove, vibrators.
const char* const kModuleNames[16] = {
    "R hand",  "R thumb",  "R index", "R middle", "R ring", "R pinky", "L hand", "L thumb",
    "L index", "L middle", "L ring",  "L pinky",  "vib 1",  "vib 2",   "vib 3",  "vib 4"};
// Modules from here on are vibrators, which have no magnetometer.
constexpr int kFirstVibrator = 12;

// Output beyond 255 characters is cut, so a long library path shortens the line and does not
// overrun the buffer. Arguments go to snprintf as they are, so strings have to be passed as
// c_str().
std::string Format(const char* fmt, auto... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

// `fmt` must take exactly one double. A rate not measured yet shows as a dash, which keeps it
// apart from a measured 0.
std::string Rate(const std::optional<double>& perSecond, const char* fmt) {
  return perSecond ? Format(fmt, *perSecond) : std::string(kUnknown);
}

// `i` must be from 0 to 15. An offline module shows no readings, and modules 12 to 15 leave out
// the magnetic column.
std::string ModuleCell(int i, const GloveMonitorModule& m) {
  if (m.online == 0) return Format("%2d %-8s  offline", i, kModuleNames[i]);
  std::string cell =
      Format("%2d %-8s  batt %3u%%  sig %3u", i, kModuleNames[i], m.energy, m.signal);
  if (i < kFirstVibrator) cell += Format("  mag %3u", m.magnetic);
  return cell;
}

}  // namespace

std::vector<std::string> FormatGloveMonitor(const GloveMonitorSnapshot& s) {
  std::vector<std::string> lines;
  lines.push_back(
      Format("KOVA glove monitor   %.1f s   library %s", s.elapsedSeconds, s.library.c_str()));
  lines.push_back(Format("dongle %s   device %s   worker %s   engine %s fps",
                         s.connected ? "connected" : "not available", Name(s.deviceStatus),
                         s.workerRunning ? "running" : "stopped",
                         Rate(s.engineFramesPerSecond, "%.0f").c_str()));
  lines.push_back("");
  lines.push_back("glove   available  power    mag 15 s  mag 5 s   frames/s  last frame");
  for (int h = 0; h < 2; ++h) {
    const GloveMonitorHand& g = s.hands[static_cast<size_t>(h)];
    // A glove that is not there has no battery or magnetic state worth showing.
    auto state = [&g](const char* name) { return g.available ? Known(name) : kUnknown; };
    // Index 0 stands for no frame; the snapshot stores it when none has been taken for that hand.
    const std::string lastFrame = g.frameIndex != 0 ? std::to_string(g.frameIndex) : kUnknown;
    lines.push_back(Format("%-7s %-10s %-8s %-9s %-9s %8s  %s", h == 0 ? "left" : "right",
                           g.available ? "yes" : "no", state(detail::PowerLevelName(g.power)),
                           state(detail::MagneticStatusName(g.magnetic)),
                           state(detail::MagneticStatusName(g.frameMagnetic)),
                           Rate(g.framesPerSecond, "%.1f").c_str(), lastFrame.c_str()));
  }
  lines.push_back("");
  lines.push_back("sensor modules");
  // Puts the right and left module of the same finger on one line, such as 1 "R thumb" beside 7 "L
  // thumb"; the four vibrators fill the last two rows.
  for (int row = 0; row < 8; ++row) {
    const int a = row < 6 ? row : row + 6;      // 0..5 then 12, 13
    const int b = row < 6 ? row + 6 : row + 8;  // 6..11 then 14, 15
    std::string left = ModuleCell(a, s.modules[static_cast<size_t>(a)]);
    // Pads the left cell to 42 columns so that the right cells line up; the max keeps resize from
    // cutting a longer cell.
    left.resize(std::max<size_t>(left.size(), 42), ' ');
    lines.push_back(left + ModuleCell(b, s.modules[static_cast<size_t>(b)]));
  }
  lines.push_back(
      "legend: - unknown | mag 15 s/5 s: Fair on disturbance, Bad after 15 s/5 s | batt % | "
      "sig: radio | mag: field, high is good");
  return lines;
}

// No lock is held across these reads, so fields of one snapshot can come from slightly different
// moments while the worker runs.
GloveMonitorSnapshot TakeGloveMonitorSnapshot(KOVA::KOVA_Manager_Thread& m, double elapsed,
                                              std::optional<double> engineFps,
                                              const std::array<std::optional<double>, 2>& handFps) {
  GloveMonitorSnapshot s;
  s.elapsedSeconds = elapsed;
  s.library = KOVA::KOVA_Device::LibraryFileName();
  s.connected = m.IsConected();
  s.workerRunning = m.IsWorkerRunning();
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::GetGloveStatus();
  KOVA::KOVA_MagneticStatus& magnetic = KOVA::KOVA_Manager_Thread::magneticStatus();
  s.deviceStatus = status.Status();
  s.engineFramesPerSecond = engineFps;
  // Left is index 0 and right is 1. The snapshot's hands, the rates passed in and the table rows
  // depend on this same order.
  const KOVA::Hand hands[2] = {KOVA::Hand::LEFT, KOVA::Hand::RIGHT};
  for (int h = 0; h < 2; ++h) {
    GloveMonitorHand& g = s.hands[static_cast<size_t>(h)];
    g.available = status.IsGloveAvailable(hands[h]);
    g.power = status.GetPowerLevel(hands[h]);
    g.magnetic = status.GetMagneticState(hands[h]);
    // This value goes in the "mag 5 s" column, the one above in "mag 15 s".
    g.frameMagnetic = h == 0 ? magnetic.StatusLeft() : magnetic.StatusRight();
    g.framesPerSecond = handFps[static_cast<size_t>(h)];
    // The last frame is asked for only once one has been taken.
    g.frameIndex = m.FramesTaken(hands[h]) > 0 ? m.LastFrame(hands[h]).frameIndex : 0;
  }
  for (int i = 0; i < 16; ++i) {
    const KOVA::SensorInfor info = m.sensorInfor().Get(i);
    // The values are matched by position, so this order must follow the fields of
    // GloveMonitorModule.
    s.modules[static_cast<size_t>(i)] = {info._magneticValue, info._energyValue, info._signalValue,
                                         info._online};
  }
  return s;
}

bool TerminalCanRedraw() {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  // A terminal that says it cannot move the cursor ("dumb", or none named) gets plain lines.
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

namespace {

// In place, the first call hides the cursor and clears the screen; later calls return to the top
// and write over the old text, which avoids flicker. Each line clears its own tail, since a
// shorter line would leave old characters behind, and the last code clears what is below. The
// caller has to show the cursor again.
void Render(std::ostream& out, const std::vector<std::string>& lines, bool ansi, bool first) {
  if (ansi) {
    if (first) out << "\x1b[?25l\x1b[2J";
    out << "\x1b[H";
    for (const std::string& line : lines) out << line << "\x1b[K\n";
    out << "\x1b[J";
  } else {
    for (const std::string& line : lines) out << line << '\n';
    out << '\n';
  }
  out.flush();
}

}  // namespace

// Returns 0 when the time is up or Ctrl-C ends the run, and 1 when the session does not open or
// its worker stops.
int RunGloveMonitor(const GloveMonitorOptions& options, std::ostream& out) {
  using Clock = std::chrono::steady_clock;
  // Installed before the session opens, so a Ctrl-C during opening is remembered and ends the loop
  // at its first test.
  InterruptGuard interrupt;
  const bool ansi = options.ansi.value_or(TerminalCanRedraw());
  // Plain output is a log: fewer, complete blocks.
  const double refresh = ansi ? options.refreshSeconds : std::max(options.refreshSeconds, 1.0);

  engine::World world;
  world.SetFixedFrameTime(std::nullopt);  // real time
  engine::GameObject& host = world.CreateObject("KovaSession");
  // The host stays inactive while the component is added, so the session opens at the one point
  // below where it is activated.
  host.SetActive(false);
  host.AddComponent<KOVA::Kova_Thread_Behaviour>(options.inertia, true);
  host.SetActive(true);  // wakes the host, which opens the session
  KOVA::KOVA_Manager_Thread& manager = KOVA::KOVA_Manager_Thread::Instance();
  // The worker ends on the first error inside a cycle (a library without an entry point it
  // needs, say) and logs why; the monitor keeps that line to tell it at the end.
  LastErrorLine lastError;
  if (!manager.IsStartDongle.load()) {
    out << "monitor: the glove session could not open (library "
        << KOVA::KOVA_Device::LibraryFileName() << "); see the log line above\n";
    return 1;
  }

  // At least one frame per second, which also rules out a division by zero; 50 frames per second
  // give a period of 20 ms.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(1.0f, options.framesPerSecond)));
  const auto start = Clock::now();
  auto next = start;
  auto lastRefresh = start;
  uint64_t framesAtRefresh = 0;
  uint64_t frames = 0;
  // Starts from the current counts, so frames read before this point do not inflate the first
  // rate.
  std::array<uint64_t, 2> readAtRefresh = {manager.FramesRead(KOVA::Hand::LEFT),
                                           manager.FramesRead(KOVA::Hand::RIGHT)};
  std::array<std::optional<double>, 2> handFps{};  // measured from the second refresh on
  std::optional<double> engineFps;
  bool first = true;
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

  bool workerDied = false;
  // A limit of 0 or less means none. The flag and the clock are tested once per frame, so the end
  // can come up to about one period late.
  while (g_interrupted == 0 && (options.seconds <= 0.0 || elapsed() < options.seconds)) {
    if (!manager.IsWorkerRunning()) {
      workerDied = true;  // nothing more will be read: showing on would only mislead
      break;
    }
    world.Frame();
    ++frames;
    const auto now = Clock::now();
    const double sinceRefresh = std::chrono::duration<double>(now - lastRefresh).count();
    // The first pass draws at once, so the screen does not stay empty for a whole refresh
    // interval.
    if (first || sinceRefresh >= refresh) {
      // The first pass has no interval to measure. Later, 30 frames in 0.5 s give 60 per second,
      // and the frames read for each hand are counted over the same interval.
      if (sinceRefresh > 0.0 && !first) {
        engineFps = static_cast<double>(frames - framesAtRefresh) / sinceRefresh;
        for (int h = 0; h < 2; ++h) {
          const uint64_t read = manager.FramesRead(h == 0 ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT);
          handFps[static_cast<size_t>(h)] =
              static_cast<double>(read - readAtRefresh[static_cast<size_t>(h)]) / sinceRefresh;
          readAtRefresh[static_cast<size_t>(h)] = read;
        }
      }
      // Moved on at the first draw as well, so the next rate counts only frames that follow it.
      framesAtRefresh = frames;
      lastRefresh = now;
      Render(out,
             FormatGloveMonitor(TakeGloveMonitorSnapshot(manager, elapsed(), engineFps, handFps)),
             ansi, first);
      first = false;
    }
    // Steps from the planned time and not from now, so the time spent on a frame does not add up
    // to a slower pace.
    next += period;
    if (next < Clock::now()) next = Clock::now();  // behind: do not try to catch up
    std::this_thread::sleep_until(next);
  }

  // Shows the final state, which may be newer than the last refresh. `first` is still true if the
  // loop ended before drawing, and the screen is then set up here.
  Render(out, FormatGloveMonitor(TakeGloveMonitorSnapshot(manager, elapsed(), engineFps, handFps)),
         ansi, first);
  // Undoes the hidden cursor from the first Render, which would otherwise stay hidden in the
  // user's shell.
  if (ansi) out << "\x1b[?25h";
  manager.RequestCloseConnect();
  if (workerDied) {
    const std::string why = lastError.Text();
    out << "monitor: the glove session worker stopped by itself, so nothing more is read from "
           "the glove library "
        << KOVA::KOVA_Device::LibraryFileName()
        << "\nmonitor: " << (why.empty() ? "it gave no reason" : why) << '\n';
    out.flush();
    return 1;
  }
  out << (g_interrupted != 0 ? "monitor: interrupted; " : "monitor: ") << "session closed after "
      << frames << " engine frames\n";
  out.flush();
  return 0;
}

// The options live in a shared pointer because the parser writes into them and the command reads
// them after this function has returned; the stored lambda keeps them alive.
void AddMonitorCommand(CommandLine& line) {
  auto options = std::make_shared<GloveMonitorOptions>();
  CLI::App& sub = line.Add("monitor", "live glove status", [options] {
    // Checked before a session is opened, so a missing entry point is reported by name at the
    // start and not as a worker that stopped.
    if (!GloveLibraryUsable("monitor", std::cerr)) return 1;
    return RunGloveMonitor(*options, std::cout);
  });
  sub.footer(
      "Shows glove availability, power, magnetic state, frame rate and the sixteen sensor\n"
      "modules until N seconds have passed (default: until Ctrl-C). The glove library is\n"
      "libKovaGlove.so, or the file named by KOVA_GLOVE_LIBRARY. Ends with status 1, saying why,\n"
      "when the session cannot open or its worker stops.");
  // With an infinite upper bound the check refuses negative and non-finite values, and its message
  // says "of at least 0".
  sub.add_option("--seconds", options->seconds, "run time (0: until Ctrl-C)")
      ->type_name("N")
      ->check(Number(0.0, HUGE_VAL));
  sub.add_flag("--inertia", options->inertia, "the session in inertia-only mode");
  // Takes effect during the parse, before the command runs, so the lines logged while the session
  // opens are echoed too.
  sub.add_flag_callback(
      "--verbose", [] { engine::Log::SetEchoRoutine(true); },
      "the log's information and diagnostic lines too");
  // Only ever turns redrawing off. When `ansi` is left empty, RunGloveMonitor decides by
  // TerminalCanRedraw.
  sub.add_flag_function(
      "--plain", [options](int64_t) { options->ansi = false; },
      "plain lines, never refreshed in place");
}

}  // namespace kova_app

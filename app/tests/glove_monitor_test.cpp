// The glove monitor end to end on the simulated library, and its display lines.
#include "app/cli/glove_monitor.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "engine/log.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the glove monitor on the simulated library and checks its status, its text and the state it
// leaves in the session and the simulator. The manager, the library bindings, the simulator and
// the log's echo are shared by the whole process, so the fixture resets them around its tests. A
// test that needs another library first sets the environment variable, then drops the bindings,
// and only then starts the monitor. The terminal test swaps the process's standard output and TERM
// and puts both back, while the format tests need no session and pass a filled snapshot straight
// to the formatter.
class GloveMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
  }
  void TearDown() override {
    // The variable goes before the bindings are dropped, so that a later binding can't pick up
    // this test's library path.
    unsetenv(KOVA::KOVA_Device::kLibraryVariable);
    KOVA::KOVA_Device::ResetBindingsForTests();
    KOVA::KOVA_Manager_Thread::ResetForTests();
    kovaSim_Reset();
    engine::Log::SetEchoToStderr(true);
  }
};

TEST_F(GloveMonitorTest, RunsTheSessionForTheGivenTimeAndClosesIt) {
  kova_app::GloveMonitorOptions options;
  options.seconds = 1.2;
  options.ansi = false;
  std::ostringstream out;
  EXPECT_EQ(kova_app::RunGloveMonitor(options, out), 0);
  const std::string text = out.str();
  EXPECT_THAT(text, HasSubstr("dongle connected"));
  EXPECT_THAT(text, HasSubstr("glove   available  power"));
  EXPECT_THAT(text, HasSubstr("15 vib 4"));
  EXPECT_THAT(text, HasSubstr("session closed after"));
  EXPECT_EQ(text.find("\x1b["), std::string::npos);  // plain lines, no terminal codes
  // The counts come from the simulator and not from the printed text: one start matched by one
  // stop, with nothing left running.
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.startCount, 1);
  EXPECT_EQ(s.stopCount, 1);
  EXPECT_EQ(s.running, 0);
  EXPECT_FALSE(KOVA::KOVA_Manager_Thread::Instance().IsWorkerRunning());
}

TEST_F(GloveMonitorTest, AMissingLibraryEndsWithAnError) {
  // The final 1 overwrites a value already in the environment, so the test doesn't depend on the
  // caller's setting.
  setenv(KOVA::KOVA_Device::kLibraryVariable, "/nonexistent/libNoGlove.so", 1);
  KOVA::KOVA_Device::ResetBindingsForTests();
  kova_app::GloveMonitorOptions options;
  options.seconds = 5;
  options.ansi = false;
  std::ostringstream out;
  EXPECT_EQ(kova_app::RunGloveMonitor(options, out), 1);
  EXPECT_THAT(out.str(), HasSubstr("could not open"));
  EXPECT_THAT(out.str(), HasSubstr("/nonexistent/libNoGlove.so"));
}

// The simulator without its frame-reading entry point: the session opens, and the worker dies
// on its first read.
TEST_F(GloveMonitorTest, AWorkerThatDiesEndsTheMonitorWithANonZeroStatusAndTheReason) {
  setenv(KOVA::KOVA_Device::kLibraryVariable, KOVA_LIBRARY_WITHOUT_FRAMES, 1);
  KOVA::KOVA_Device::ResetBindingsForTests();
  kova_app::GloveMonitorOptions options;
  options.seconds = 30;  // the worker's end, not the time, must end the run
  options.ansi = false;
  std::ostringstream out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kova_app::RunGloveMonitor(options, out), 1);
  // The limit of 25 seconds lies below the 30 the monitor was given, so a run that merely used up
  // its time fails here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
  EXPECT_THAT(out.str(), HasSubstr("worker stopped"));
  EXPECT_THAT(out.str(), HasSubstr("\"readBVHData\""));
  // The usual closing line must be missing, although the next check shows that the session was
  // closed.
  EXPECT_THAT(out.str(), Not(HasSubstr("session closed after")));
  EXPECT_FALSE(KOVA::KOVA_Manager_Thread::Instance().IsStartDongle.load()) << "closed all the same";
}

// Standard output on a pseudo-terminal (or on /dev/null) for the life of the object, then back.
class StdoutOn {
 public:
  // Any failure returns with `saved_` still -1: standard output is untouched, ok() is false and
  // the destructor has nothing to put back.
  explicit StdoutOn(bool terminal) {
    int target = -1;
    if (terminal) {
      // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
      // process.
      master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
      target = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    } else {
      target = ::open("/dev/null", O_WRONLY);
    }
    if (target < 0) return;
    // The copy has to be taken before dup2, which closes the old standard output. Afterwards
    // descriptor 1 keeps the target open, so `target` itself can be closed.
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(target, STDOUT_FILENO);
    ::close(target);
  }
  ~StdoutOn() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
    // The master side closes last, once standard output no longer points at the terminal; closing
    // it earlier would hang up the terminal while still in use.
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return saved_ >= 0; }

 private:
  int master_ = -1;
  int saved_ = -1;
};

TEST(GloveMonitorTerminal, RefreshesInPlaceOnlyOnATerminalThatCanMoveItsCursor) {
  const char* was = std::getenv("TERM");
  // The text is copied because setenv and unsetenv may invalidate the pointer from getenv; later
  // `was` is only compared with null, to tell an unset TERM from an empty one.
  const std::string saved = was != nullptr ? was : "";
  struct Case {
    const char* term;  // nullptr: unset
    bool redraw;
  };
  {
    // The block ends this redirection before the next one starts, so the second object saves the
    // real standard output and not the pseudo-terminal.
    StdoutOn terminal(true);
    ASSERT_TRUE(terminal.ok()) << "no pseudo-terminal";
    for (const Case c : {Case{"xterm-256color", true}, Case{"dumb", false}, Case{"", false},
                         Case{nullptr, false}}) {
      if (c.term != nullptr) {
        setenv("TERM", c.term, 1);
      } else {
        unsetenv("TERM");
      }
      EXPECT_EQ(kova_app::TerminalCanRedraw(), c.redraw) << (c.term ? c.term : "unset");
    }
  }
  {
    StdoutOn file(false);
    // TERM names a capable terminal here, so only the kind of output can make the answer false.
    setenv("TERM", "xterm", 1);
    EXPECT_FALSE(kova_app::TerminalCanRedraw()) << "not a terminal";
  }
  if (was != nullptr) {
    setenv("TERM", saved.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

TEST(GloveMonitorFormat, ShowsBothGlovesAndEverySensorModule) {
  kova_app::GloveMonitorSnapshot s;
  s.connected = true;
  s.deviceStatus = KOVA::GloveStatus::LeftGloveAvailable;
  // Index 0 is the left glove and index 1 the right one, as the expected rows show.
  s.hands[0] = {
      true, KOVA::PowerLevel::Low, KOVA::MagneticStatus::Fair, KOVA::MagneticStatus::Bad, 118.5,
      42};
  // Filled by position: 3 is printed as mag, 55 as battery and 80 as signal. Module 0 keeps its
  // defaults and must read as offline.
  s.modules[7] = {3, 55, 80, 1};
  const std::vector<std::string> lines = kova_app::FormatGloveMonitor(s);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_THAT(all, HasSubstr("device LeftGloveAvailable"));
  EXPECT_THAT(all, HasSubstr("left    yes        Low      Fair      Bad          118.5  42\n"));
  EXPECT_THAT(all, HasSubstr(" 7 L thumb   batt  55%  sig  80  mag   3"));
  EXPECT_THAT(all, HasSubstr(" 0 R hand    offline"));
  for (int i = 0; i < 16; ++i) EXPECT_THAT(all, HasSubstr(std::to_string(i) + " ")) << i;
  EXPECT_THAT(lines.back(), HasSubstr("legend: - unknown"));
}

// What is not known shows as "-": a glove that is not there has no battery or magnetic state,
// a rate is unknown until measured, a vibrator has no magnetometer.
TEST(GloveMonitorFormat, ShowsADashWhereNothingIsKnown) {
  kova_app::GloveMonitorSnapshot s;
  s.connected = true;
  // Full and Good are set on purpose: the dashes must come from `available` being false, not from
  // values that are missing.
  s.hands[1] = {false,
                KOVA::PowerLevel::Full,
                KOVA::MagneticStatus::Good,
                KOVA::MagneticStatus::Good,
                std::nullopt,
                0};
  // Both modules get the same values, so the rows differ only by kind: 14 ends after its signal,
  // while 5 shows a mag of 0 as a real reading.
  s.modules[14] = {0, 80, 70, 1};
  s.modules[5] = {0, 80, 70, 1};
  std::string all;
  for (const std::string& l : kova_app::FormatGloveMonitor(s)) all += l + "\n";
  EXPECT_THAT(all, HasSubstr("device -   worker stopped   engine - fps\n"));
  EXPECT_THAT(all, HasSubstr("right   no         -        -         -                -  -\n"));
  EXPECT_THAT(all, HasSubstr("14 vib 3     batt  80%  sig  70\n"));
  EXPECT_THAT(all, HasSubstr(" 5 R pinky   batt  80%  sig  70  mag   0"));
  EXPECT_THAT(all, Not(HasSubstr("Unknown")));
  EXPECT_THAT(all, Not(HasSubstr("Full")));

  // The same glove is now present with its power unknown: only the power stays a dash, and the
  // Good values set earlier appear.
  s.hands[1].available = true;
  s.hands[1].power = KOVA::PowerLevel::Unknown;
  // 89.6 must be rounded to 90; cutting off the fraction would print 89.
  s.engineFramesPerSecond = 89.6;
  all.clear();
  for (const std::string& l : kova_app::FormatGloveMonitor(s)) all += l + "\n";
  EXPECT_THAT(all, HasSubstr("engine 90 fps"));
  EXPECT_THAT(all, HasSubstr("right   yes        -        Good      Good"));
}

}  // namespace

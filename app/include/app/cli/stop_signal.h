// Ctrl-C (SIGINT) and SIGTERM in the scripted commands: the first asks the run to stop where it
// can end cleanly (after the current frame or trial run) and write what finished; a second one
// ends the process at once, with the same status.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace kova_app {

// The exit status of a command stopped by a signal.
inline constexpr int kInterruptedStatus = 130;

// While alive, SIGINT and SIGTERM are caught (without restarting interrupted system calls, so
// that a wait returns); restores the previous handlers when destroyed. One at a time.
class StopOnSignal {
 public:
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;
};

// Whether a stop was asked for since the guard was installed (any thread; signal-safe read).
bool StopRequested();
// "SIGINT" or "SIGTERM" for the signal that asked; "a signal" when none has.
const char* StopSignalName();
// "interrupted by SIGINT" after a signal; "stopped" for a stop asked otherwise (a test's).
std::string StopDescription();

// Processes the second signal kills (SIGKILL) before it ends this one: the trials' workers.
void KillOnSecondSignal(pid_t pid);
void ForgetOnSecondSignal(pid_t pid);

// Holds SIGINT and SIGTERM back while alive (a file being replaced is not cut in half: the
// second signal then ends the process right after the write).
class HoldStopSignals {
 public:
  HoldStopSignals();
  ~HoldStopSignals();
  HoldStopSignals(const HoldStopSignals&) = delete;
  HoldStopSignals& operator=(const HoldStopSignals&) = delete;

 private:
  sigset_t previous_;  // the blocked set before
};

// For tests of the program: when the environment variable `variable` holds a whole number N,
// the N-th call of the returned counter raises SIGINT in this process (later calls do nothing);
// without it the counter does nothing. Named KOVA_TEST_SIGINT_AFTER_FRAMES (frames of a scripted
// scene) and KOVA_TEST_SIGINT_AFTER_RUNS (finished trial runs).
std::function<void()> TestInterruptCounter(const char* variable);

}  // namespace kova_app

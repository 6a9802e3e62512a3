/*
 * Turns a first SIGINT or SIGTERM into a flag that long work polls, and a second one into an
 * immediate exit. A StopOnSignal object installs the handler for its lifetime, and StopRequested
 * and the naming functions read the flag. The handler itself kills the processes registered with
 * KillOnSecondSignal, so their ids sit in atomic slots.
 */
#include "app/cli/stop_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kova_app {

namespace {

volatile std::sig_atomic_t g_signal = 0;  // the first signal's number; 0 before one
constexpr int kMaxKilled = 256;
std::atomic<pid_t> g_killed[kMaxKilled];  // 0: a free slot

struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

// Runs in signal context, so it keeps to kill, write and _exit, which may be called there.
void OnStopSignal(int sig) {
  if (g_signal != 0) {
    for (auto& slot : g_killed) {
      const pid_t pid = slot.load();
      if (pid > 0) ::kill(pid, SIGKILL);
    }
    static const char kText[] = "\nkova_app: stopped at once\n";
    [[maybe_unused]] const ssize_t n = ::write(2, kText, sizeof kText - 1);
    ::_exit(kInterruptedStatus);
  }
  g_signal = sig;
}

}  // namespace

StopOnSignal::StopOnSignal() {
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a poll or read in progress returns EINTR
  sigaction(SIGINT, &action, &g_previousInt);
  sigaction(SIGTERM, &action, &g_previousTerm);
}

StopOnSignal::~StopOnSignal() {
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
}

bool StopRequested() {
  return g_signal != 0;
}

const char* StopSignalName() {
  switch (g_signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

std::string StopDescription() {
  return StopRequested() ? std::string("interrupted by ") + StopSignalName() : "stopped";
}

void KillOnSecondSignal(pid_t pid) {
  for (auto& slot : g_killed) {
    // A failed exchange overwrites this with the slot's pid, so it starts at 0 again for each
    // slot.
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, pid)) return;
  }
}

void ForgetOnSecondSignal(pid_t pid) {
  for (auto& slot : g_killed) {
    pid_t held = pid;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

HoldStopSignals::HoldStopSignals() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  // A stop signal arriving meanwhile stays pending until the destructor puts the saved mask back;
  // restoring it, rather than unblocking, lets holds nest.
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HoldStopSignals::~HoldStopSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

std::function<void()> TestInterruptCounter(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return [] {};
  auto left = std::make_shared<long>(std::atol(value));
  // With "3" in the variable the third call raises SIGINT and later calls do nothing; copies of
  // the function share one count.
  return [left] {
    if (*left > 0 && --*left == 0) std::raise(SIGINT);
  };
}

}  // namespace kova_app

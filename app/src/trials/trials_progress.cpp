/*
 * Counts finished runs and writes a status line with the speed, the time left and the failures.
 * Done and Tick both go through Show, which limits how often a line is written, so they can be
 * called freely. On a terminal, Clear has to come before other output, or that output would
 * continue on the status line.
 */
#include "trials/trials_progress.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace kova_app {

namespace {

constexpr auto kTerminalEvery = std::chrono::milliseconds(200);
constexpr auto kPlainEvery = std::chrono::seconds(5);

std::string Duration(double seconds) {
  // Rounded before the unit is chosen, so 59.6 gives "1 min 00 s" and not "60 s". 3725 gives "1 h
  // 02 min", its seconds dropped.
  const long s = std::lround(seconds);
  char text[48];
  if (s < 60)
    std::snprintf(text, sizeof text, "%ld s", s);
  else if (s < 3600)
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
  return text;
}

}  // namespace

TrialProgress::TrialProgress(size_t total, std::ostream& err, bool shown, bool terminal)
    : total_(total), err_(err), shown_(shown && total > 0), terminal_(terminal) {}

void TrialProgress::Done(bool passed) {
  ++done_;
  if (!passed) ++failed_;
  Show(false);
}

void TrialProgress::Tick() {
  Show(false);
}

void TrialProgress::Show(bool force) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  // lastShown_ begins at the start time, so the first line also waits a full interval.
  if (!force && now - lastShown_ <
                    (terminal_ ? Clock::duration(kTerminalEvery) : Clock::duration(kPlainEvery)))
    return;
  lastShown_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const double rate = elapsed > 0.0 ? double(done_) / elapsed : 0.0;
  std::string line = "trials: " + std::to_string(done_) + " / " + std::to_string(total_) + " runs";
  if (done_ > 0) {
    char r[32];
    std::snprintf(r, sizeof r, ", %.1f runs/s", rate);
    line += r;
    // With 30 of 120 runs done in 10 s the rate is 3, and the 90 others need 30 s. Before the
    // first finished run the rate is 0 and would be a divisor here, hence the test.
    line += ", " + Duration(double(total_ - done_) / rate) + " left";
  }
  line += ", " + std::to_string(failed_) + " failed";
  if (terminal_) {
    // Back to the line's start and erase to its end, so a shorter text leaves no tail of the
    // longer one before it.
    err_ << "\r\x1b[K" << line << std::flush;
    onScreen_ = true;
  } else {
    err_ << line << '\n' << std::flush;
  }
}

void TrialProgress::Clear() {
  if (onScreen_) {
    err_ << "\r\x1b[K" << std::flush;
    onScreen_ = false;
    lastShown_ = Clock::time_point{};  // drawn again with the next run
  }
}

void TrialProgress::Finish() {
  Clear();
}

}  // namespace kova_app

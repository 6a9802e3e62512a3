// The trials' progress on the error stream, so that the output stays the report: on a terminal
// one line rewritten in place, otherwise a plain line every few seconds.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace kova_app {

class TrialProgress {
 public:
  // `total` runs; nothing is shown unless `shown`; `terminal` rewrites one line in place.
  TrialProgress(size_t total, std::ostream& err, bool shown, bool terminal);

  void Done(bool passed);  // one more run finished; redraws when due
  void Tick();             // redraws when due (the rate and the time left move on)
  void Clear();            // takes the line away before other output on the terminal
  void Finish();           // the line taken away for good

 private:
  using Clock = std::chrono::steady_clock;
  void Show(bool force);

  const size_t total_;
  std::ostream& err_;
  const bool shown_, terminal_;
  size_t done_ = 0, failed_ = 0;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_ = start_;
  bool onScreen_ = false;  // the terminal line is drawn
};

}  // namespace kova_app

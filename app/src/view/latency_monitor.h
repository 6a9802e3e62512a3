// The glove session's latencies over the last seconds, sampled once a viewer frame: the age of
// the glove frames the engine holds, the worker's cycle time, and the time from a contact to
// the vibration request it led to. Read-only on the session.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace KOVA {
class KOVA_Manager_Thread;
}

namespace kova_app {

// What the session shows at one moment; times on the steady clock (s).
struct SessionSample {
  double now = 0;
  uint64_t workerCycles = 0;
  double frameStamp[2] = {0, 0};  // the stamps of the frames the engine took, left and right
  bool hasFrame[2] = {false, false};
};

// Null when there is no session.
std::optional<SessionSample> ReadSession(const KOVA::KOVA_Manager_Thread* manager, double now);

class LatencyMonitor {
 public:
  explicit LatencyMonitor(double windowSeconds = 10.0) : window_(windowSeconds) {}

  void Add(const SessionSample& sample);
  // A contact-to-vibration measurement (ms) seen at `now` (the clock of the samples).
  void AddContactToVibration(double now, float ms);
  // Oldest first, ms, within the window.
  std::vector<float> FrameAgeMs() const;
  std::vector<float> WorkerCycleMs() const;
  std::vector<float> ContactToVibrationMs() const;

  // Of every contact-to-vibration measurement so far, also those out of the window.
  struct Summary {
    float latest = 0, max = 0;
    int count = 0;
  };
  std::optional<Summary> ContactToVibration() const { return vibration_; }

 private:
  struct Point {
    double time;
    float value;
  };
  static void Push(std::deque<Point>& history, double time, float value, double window);
  static void Prune(std::deque<Point>& history, double now, double window);
  static std::vector<float> Values(const std::deque<Point>& history);

  double window_;
  std::deque<Point> ages_, cycles_, contactToVibration_;
  std::optional<SessionSample> last_;
  std::optional<Summary> vibration_;
};

// "12.3 ms, max 45.6 ms (2 measured)", or that there is none yet.
std::string ContactToVibrationText(const LatencyMonitor& latency);

}  // namespace kova_app

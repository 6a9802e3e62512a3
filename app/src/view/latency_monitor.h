// The glove session's latencies over the last seconds, sampled once a viewer frame: the age of
// the glove frames the engine holds, and the worker's cycle time. Read-only on the session.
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
  // Oldest first, ms, within the window.
  std::vector<float> FrameAgeMs() const;
  std::vector<float> WorkerCycleMs() const;

 private:
  struct Point {
    double time;
    float value;
  };
  static void Push(std::deque<Point>& history, double time, float value, double window);
  static std::vector<float> Values(const std::deque<Point>& history);

  double window_;
  std::deque<Point> ages_, cycles_;
  std::optional<SessionSample> last_;
};

}  // namespace kova_app

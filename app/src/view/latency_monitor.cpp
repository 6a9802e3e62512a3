#include "latency_monitor.h"

#include <algorithm>
#include <cstdio>

#include "glove_sdk/session/kova_manager_thread.h"

namespace kova_app {

namespace {

// A stamp further off than this is not on the engine's clock (a device stamp, or garbage).
constexpr double kPlausibleAge = 10.0;

}  // namespace

std::optional<SessionSample> ReadSession(const KOVA::KOVA_Manager_Thread* manager, double now) {
  if (manager == nullptr) return std::nullopt;
  SessionSample s;
  s.now = now;
  s.workerCycles = manager->WorkerCycles();
  for (int h = 0; h < 2; ++h) {
    const KOVA::Hand hand = h == 0 ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT;
    s.hasFrame[h] = manager->FramesTaken(hand) > 0;
    if (s.hasFrame[h]) s.frameStamp[h] = manager->LastFrame(hand).timeStamp.timeStamp;
  }
  return s;
}

void LatencyMonitor::Push(std::deque<Point>& history, double time, float value, double window) {
  history.push_back({time, value});
  Prune(history, time, window);
}

void LatencyMonitor::Prune(std::deque<Point>& history, double now, double window) {
  while (!history.empty() && history.front().time < now - window) history.pop_front();
}

std::vector<float> LatencyMonitor::Values(const std::deque<Point>& history) {
  std::vector<float> values;
  values.reserve(history.size());
  for (const Point& p : history) values.push_back(p.value);
  return values;
}

void LatencyMonitor::Add(const SessionSample& sample) {
  // The older of the two hands' frames: what the engine shows is as late as its latest hand.
  std::optional<double> age;
  for (int h = 0; h < 2; ++h) {
    if (!sample.hasFrame[h]) continue;
    const double a = sample.now - sample.frameStamp[h];
    if (a < 0 || a > kPlausibleAge) continue;
    age = std::max(age.value_or(0.0), a);
  }
  if (age) Push(ages_, sample.now, static_cast<float>(*age * 1000.0), window_);
  if (last_ && sample.workerCycles > last_->workerCycles && sample.now > last_->now) {
    const double perCycle =
        (sample.now - last_->now) / static_cast<double>(sample.workerCycles - last_->workerCycles);
    Push(cycles_, sample.now, static_cast<float>(perCycle * 1000.0), window_);
  }
  // A restarted session counts from zero again: measure from its first sample on.
  last_ = sample;
  // Measurements are rare: they leave the window as time passes, not as new ones come.
  Prune(contactToVibration_, sample.now, window_);
}

void LatencyMonitor::AddContactToVibration(double now, float ms) {
  Push(contactToVibration_, now, ms, window_);
  Summary s = vibration_.value_or(Summary{});
  s.latest = ms;
  s.max = s.count == 0 ? ms : std::max(s.max, ms);
  ++s.count;
  vibration_ = s;
}

std::vector<float> LatencyMonitor::FrameAgeMs() const {
  return Values(ages_);
}
std::vector<float> LatencyMonitor::WorkerCycleMs() const {
  return Values(cycles_);
}
std::vector<float> LatencyMonitor::ContactToVibrationMs() const {
  return Values(contactToVibration_);
}

std::string ContactToVibrationText(const LatencyMonitor& latency) {
  const std::optional<LatencyMonitor::Summary> s = latency.ContactToVibration();
  if (!s) return "no contact with a vibration yet";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms, max %.1f ms (%d measured)", s->latest, s->max,
                s->count);
  return text;
}

}  // namespace kova_app

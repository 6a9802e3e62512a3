// Bounded waits on another thread's progress (the session worker, the simulator's device
// thread). The bound only guards against a hang; no result depends on the machine's speed.
#pragma once

#include <chrono>
#include <thread>

namespace kova_test {

// Upper bound of every wait on another thread.
constexpr auto kPatience = std::chrono::seconds(20);

// Polls `done` every millisecond until it holds; false when `bound` passed first.
template <class Pred>
bool WaitFor(Pred done, std::chrono::seconds bound = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kova_test

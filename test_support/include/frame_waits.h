// Waits that step an engine World one frame at a time (with its fixed frame time) until a
// condition holds, giving threads that feed the engine real time between frames.
#pragma once

#include <chrono>
#include <thread>

#include "engine/world.h"
#include "waits.h"

namespace kova_test {

// Steps `world` until `done` holds after a frame; false when `bound` passed first.
template <class Pred>
bool FrameUntil(engine::World& world, Pred done, std::chrono::seconds bound = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    world.Frame();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace kova_test

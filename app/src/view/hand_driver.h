// Drives the simulated hands from the keyboard in the viewer, so interactions can be tried
// without gloves: the wrist through the controller pose, the fingers through the simulator's
// pose model (named hand shapes, per-finger curl).
#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/input.h"
#include "engine/world.h"
#include "kova_glove.h"

namespace kova_app {

class HandDriver {
 public:
  // Keys: Tab picks the hand; W/S, A/D, Q/E move its wrist forward/back, left/right, down/up;
  // J/L, I/K, U/O turn it (yaw, pitch, roll); 3 open, 4 fist, 5 pinch, 6 point; Z X C V B
  // bend one finger (thumb .. little) a step, with Space held straightening it.
  HandDriver();
  bool available() const { return available_; }
  void Update(engine::World& world);  // before each frame; reads the previous frame's keys
  const char* selectedHand() const { return selected_ == 0 ? "left" : "right"; }
  // The simulated hand's finger curls now (0 open .. 1 bent), thumb to little finger.
  std::array<float, 5> Curls(int hand) const;

 private:
  struct Hand {
    glm::vec3 position;
    glm::vec3 euler{0.0f};  // degrees
    std::array<float, 5> curl{};
  };
  void ApplyShape(int shape);

  bool available_ = false;
  int selected_ = 0;
  std::array<Hand, 2> hands_;
  void* library_ = nullptr;
};

}  // namespace kova_app

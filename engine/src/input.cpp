/*
 * Holds the input state of a frame and derives press and release edges by comparing each sample
 * with the one before.
 */
#include "engine/input.h"

namespace engine {

void ManualInputSource::Sample(InputState& state, double /*timeSinceStart*/) {
  state = state_;
  state.keys |= tappedKeys_;
  state.pointerHeld = state.pointerHeld || pointerTapped_;
  tappedKeys_.reset();  // a tap is held for one sample only
  pointerTapped_ = false;
}

void Input::Apply(const InputState& sample) {
  // The edges need the old held_, so it is overwritten after them. A key held in both samples is
  // in neither set.
  down_ = sample.keys & ~held_;
  up_ = held_ & ~sample.keys;
  held_ = sample.keys;
  pointerDown_ = sample.pointerHeld && !pointerHeld_;
  pointerUp_ = !sample.pointerHeld && pointerHeld_;
  pointerHeld_ = sample.pointerHeld;
  pointerPosition_ = sample.pointerPosition;
}

}  // namespace engine

#pragma once

#include <bitset>
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

enum class Key : uint8_t {
  // clang-format off
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  kAlpha0, kAlpha1, kAlpha2, kAlpha3, kAlpha4, kAlpha5, kAlpha6, kAlpha7, kAlpha8, kAlpha9,
  kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4,
  kKeypad5, kKeypad6, kKeypad7, kKeypad8, kKeypad9,
  kBackspace, kReturn, kEscape, kSpace, kTab,
  kLeftArrow, kRightArrow, kUpArrow, kDownArrow,
  // clang-format on
  kCount
};

// What the input devices hold at one moment: keys held, the primary pointer (mouse button 0
// or a touch) and its position in screen pixels (origin bottom left).
struct InputState {
  std::bitset<static_cast<size_t>(Key::kCount)> keys;
  bool pointerHeld = false;
  glm::vec2 pointerPosition{0.0f};
};

// Feeds input to a World: a scenario, a test or a window. Sample() is called once per frame, on
// the engine thread, at the start of the frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `state` (which holds the previous frame's state on entry).
  virtual void Sample(InputState& state, double timeSinceStart) = 0;
};

// An input source set by hand, for tests and scenarios. Engine thread only.
class ManualInputSource : public InputSource {
 public:
  void SetKey(Key key, bool held) { state_.keys.set(static_cast<size_t>(key), held); }
  // Held for exactly the next frame: down in it, up in the one after.
  void TapKey(Key key) { tappedKeys_.set(static_cast<size_t>(key)); }
  void SetPointer(bool held, glm::vec2 position) {
    state_.pointerHeld = held;
    state_.pointerPosition = position;
  }
  void TapPointer(glm::vec2 position) {
    pointerTapped_ = true;
    state_.pointerPosition = position;
  }
  void Sample(InputState& state, double timeSinceStart) override;

 private:
  InputState state_;
  std::bitset<static_cast<size_t>(Key::kCount)> tappedKeys_;
  bool pointerTapped_ = false;
};

// Input as the components see it during a frame: what is held and what went down or up since
// the previous frame. Engine thread only.
class Input {
 public:
  bool GetKey(Key key) const { return held_.test(Index(key)); }
  bool GetKeyDown(Key key) const { return down_.test(Index(key)); }
  bool GetKeyUp(Key key) const { return up_.test(Index(key)); }
  bool anyKeyDown() const { return down_.any() || pointerDown_; }

  bool GetPointer() const { return pointerHeld_; }
  bool GetPointerDown() const { return pointerDown_; }
  bool GetPointerUp() const { return pointerUp_; }
  // Screen pixels, origin bottom left.
  glm::vec2 pointerPosition() const { return pointerPosition_; }

  // Applies a new sample: computes the down / up edges against the previous one.
  void Apply(const InputState& sample);

 private:
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  std::bitset<static_cast<size_t>(Key::kCount)> held_, down_, up_;
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  glm::vec2 pointerPosition_{0.0f};
};

}  // namespace engine

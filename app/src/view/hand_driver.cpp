/*
 * Turns keys into controller poses and simulator finger shapes. Update picks the hand first, so a
 * Tab press already applies to the movement and finger keys of the same frame, then passes on both
 * wrist poses and last the fingers. The simulator's functions are looked up by name at run time;
 * where they are missing, the wrists still move and the finger keys do nothing.
 */
#include "hand_driver.h"

#include <dlfcn.h>

#include <algorithm>

#include "glove_sdk/device/kova_device.h"
#include "kova_sim_control.h"

namespace kova_app {

namespace {

// F has to match the function's real signature, as dlsym returns a bare address and nothing checks
// the cast. The result is null without a library or symbol, so callers test it before calling.
template <class F>
F Lookup(void* library, const char* name) {
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

GloveMod Glove(int hand) {
  return hand == 0 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
}

}  // namespace

HandDriver::HandDriver() {
  hands_[0].position = {-0.18f, 1.05f, 0.35f};
  hands_[1].position = {0.18f, 1.05f, 0.35f};
  try {
    library_ = KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError&) {
    library_ = nullptr;
  }
  // One function stands for the simulator as a whole; the others are still tested where they are
  // used.
  available_ = Lookup<void*>(library_, "kovaSim_SetHandPose") != nullptr;
}

std::array<float, 5> HandDriver::Curls(int hand) const {
  std::array<float, 5> curls{};
  auto getCurl = Lookup<float (*)(GloveMod, int32_t)>(library_, "kovaSim_GetFingerCurl");
  // Without the lookup the loop never runs and all five curls stay 0.
  for (int f = 0; getCurl && f < 5; ++f) curls[static_cast<size_t>(f)] = getCurl(Glove(hand), f);
  return curls;
}

void HandDriver::ApplyShape(int shape) {
  auto getShape =
      Lookup<int32_t (*)(int32_t, float, KovaSimHandPose*)>(library_, "kovaSim_GetHandShape");
  auto setPose =
      Lookup<int32_t (*)(GloveMod, const KovaSimHandPose*)>(library_, "kovaSim_SetHandPose");
  KovaSimHandPose pose{};
  if (getShape && setPose && getShape(shape, 0.03f, &pose)) setPose(Glove(selected_), &pose);
}

void HandDriver::Update(engine::World& world) {
  const engine::Input& in = world.input();
  using engine::Key;
  if (in.GetKeyDown(Key::kTab)) selected_ = 1 - selected_;
  Hand& hand = hands_[static_cast<size_t>(selected_)];
  // The cap keeps a long stall from throwing the hand away: one frame moves it at most 0.03 along
  // an axis and turns it at most 9 degrees.
  const float step = std::clamp(world.time().frameDeltaTime(), 0.0f, 0.1f);
  auto axis = [&in](Key minus, Key plus) {
    return (in.GetKey(plus) ? 1.0f : 0.0f) - (in.GetKey(minus) ? 1.0f : 0.0f);
  };
  hand.position +=
      glm::vec3(axis(Key::kA, Key::kD), axis(Key::kQ, Key::kE), axis(Key::kS, Key::kW)) *
      (0.3f * step);
  hand.euler += glm::vec3(axis(Key::kK, Key::kI), axis(Key::kJ, Key::kL), axis(Key::kU, Key::kO)) *
                (90.0f * step);
  // Both poses are set every frame, so the hand that is not selected keeps its place.
  for (int h = 0; h < 2; ++h) {
    engine::Pose pose;
    pose.position = hands_[static_cast<size_t>(h)].position;
    pose.rotation = glm::quat(glm::radians(hands_[static_cast<size_t>(h)].euler));
    world.poseProvider().SetPose(
        h == 0 ? engine::TrackedDevice::kLeftController : engine::TrackedDevice::kRightController,
        pose);
  }
  if (!available_) return;
  const std::pair<Key, int> shapes[] = {{Key::kAlpha3, KOVA_SIM_SHAPE_FLAT},
                                        {Key::kAlpha4, KOVA_SIM_SHAPE_FIST},
                                        {Key::kAlpha5, KOVA_SIM_SHAPE_PINCH},
                                        {Key::kAlpha6, KOVA_SIM_SHAPE_INDEX_POINT}};
  for (const auto& [key, shape] : shapes) {
    if (in.GetKeyDown(key)) ApplyShape(shape);
  }
  auto setCurl = Lookup<void (*)(GloveMod, int32_t, float)>(library_, "kovaSim_SetFingerCurl");
  const Key fingers[5] = {Key::kZ, Key::kX, Key::kC, Key::kV, Key::kB};
  for (int f = 0; f < 5; ++f) {
    if (!in.GetKeyDown(fingers[f]) || setCurl == nullptr) continue;
    float& curl = hand.curl[static_cast<size_t>(f)];
    // GetKeyDown makes this one step per press: four presses take a finger from 0 to 1, and a
    // fifth leaves it at 1.
    curl = std::clamp(curl + (in.GetKey(Key::kSpace) ? -0.25f : 0.25f), 0.0f, 1.0f);
    setCurl(Glove(selected_), f, curl);
  }
}

}  // namespace kova_app

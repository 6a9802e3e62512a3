// The person profile's draw and the glove's frame gap.
#include "trials/trials_person.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "glove_sdk/device/kova_device.h"
#include "trials/trials_dice.h"

namespace kova_app {

namespace {

// From lo to hi on a log scale (a speed twice as fast as likely as half as fast), the log
// range scaled by the jitter about its middle.
float Pace(Dice& dice, const std::array<float, 2>& range, float jitter) {
  const float lo = std::log(range[0]), hi = std::log(range[1]);
  const float mid = 0.5f * (lo + hi);
  return std::exp(mid + jitter * dice.Spread(0.5f * (hi - lo)));
}

float Between(Dice& dice, const std::array<float, 2>& range) {
  return dice.Uniform(range[0], range[1]);
}

// About the middle of the range, its half width scaled by the jitter.
float Scaled(Dice& dice, const std::array<float, 2>& range, float jitter) {
  const float mid = 0.5f * (range[0] + range[1]);
  return mid + jitter * dice.Spread(0.5f * (range[1] - range[0]));
}

}  // namespace

TrialSetting PersonSetting(uint64_t seed, float jitter, const PersonRanges& r) {
  TrialSetting s;
  if (jitter <= 0.0f) return s;
  Dice dice(seed ^ 0x6A09E667F3BCC909ull);
  const float j = jitter;
  kova_puppet::PuppetParams& p = s.params;
  p.seenOffset = j * glm::vec3(dice.Spread(r.seenAcross), dice.Spread(r.seenHeight),
                               dice.Spread(r.seenAcross));
  p.seenScale = std::max(0.5f, 1.0f + j * dice.Spread(r.seenSize));
  p.turn = j * glm::vec3(dice.Spread(r.pitch), dice.Spread(r.yaw), dice.Spread(r.roll));
  for (float& lag : p.fingerLag) lag = j * dice.Spread(r.fingerLag);
  // The closed grasp is the seen size less 2 x squeeze (the curl reaching the whole shape).
  p.curl = 1.0f;
  p.squeeze = 0.5f * j * dice.Uniform(0.0f, r.squeeze);
  p.fingerNoiseDegrees = j * r.jointNoise;
  p.fingerNoiseSeed = dice.Word();
  p.tremorVoices = 3;
  p.tremorHz = Between(dice, r.tremorHz);
  p.tremorAmplitude = j * Between(dice, r.tremorPosition);
  p.tremorDegrees = j * Between(dice, r.tremorTurn);
  p.tremorSeed = dice.Word();
  for (float* phase : {&p.reachSeconds, &p.descendSeconds, &p.closeSeconds, &p.openSeconds,
                       &p.holdSeconds, &p.carrySeconds}) {
    *phase /= Pace(dice, r.speed, j);
  }
  if (dice.Uniform(0.0f, 1.0f) < std::min(1.0f, j * r.gapShare)) {
    s.gapAt = dice.Uniform(0.0f, 1.0f);
    s.gapSeconds = Between(dice, r.gapSeconds);
  }
  s.item = r.items[std::min<size_t>(r.items.size() - 1, dice.Word() % r.items.size())];
  s.throwSpeed = Between(dice, r.throwSpeed);
  s.throwAimX = kTableCentre.x + dice.Uniform(-r.throwAimAcross, r.throwAimAcross);
  s.throwAimZ = kTableCentre.z + Between(dice, r.throwAimAhead);
  p.backswing = 1.0f;
  // A person's precision pinch holds the middle finger out of the way.
  p.tipPinchExtended = true;
  s.engineHz = std::clamp(Scaled(dice, r.engineHz, j), 45.0f, 144.0f);
  s.gloveHz = std::clamp(Scaled(dice, r.gloveHz, j), 45.0f, 240.0f);
  // Drawn last, so that the draws above stay those of earlier versions of the profile.
  p.pace = 1.0f / Pace(dice, r.speed, j);
  return s;
}

FrameGap::FrameGap(const TrialSetting& setting) : at_(setting.gapAt), seconds_(setting.gapSeconds) {
  if (at_ < 0.0) return;
  try {
    void* library = KOVA::KOVA_Device::NativeLibraryHandle();
    setAutoFrames_ = reinterpret_cast<void (*)(int32_t)>(dlsym(library, "kovaSim_SetAutoFrames"));
  } catch (const KOVA::KOVA_LibraryError&) {
  }
}

FrameGap::~FrameGap() {
  Frames(true);
}

void FrameGap::Update(double elapsed, double duration, double now) {
  if (at_ < 0.0 || !(duration > 0.0)) return;
  const double from = at_ * duration;
  const bool inside = elapsed >= from && elapsed < from + seconds_;
  if (inside && !happened_) stoppedAt_ = now;
  if (!inside && happened_ && stopped_) resumedAt_ = now;
  if (inside) happened_ = true;
  Frames(!inside);
}

void FrameGap::Frames(bool on) {
  if (setAutoFrames_ == nullptr || stopped_ == !on) return;
  setAutoFrames_(on ? 1 : 0);
  stopped_ = !on;
}

}  // namespace kova_app

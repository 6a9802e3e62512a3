#include "puppeteer/puppet_player.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/pose_provider.h"

namespace kova_puppet {

namespace {

constexpr float kTwoPi = 6.2831853f;
// A person's tremor: three sines at these multiples of its frequency.
constexpr float kVoices[3] = {1.0f, 0.73f, 1.37f};

uint64_t Mix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 0 .. 1 from our own generator, the same with any standard library.
float Unit(uint64_t& state) {
  return static_cast<float>(static_cast<double>(Mix(state) >> 11) * 0x1.0p-53);
}

constexpr size_t kAngles = sizeof(KovaSimHandPose) / sizeof(float);

// The finger an angle of KovaSimHandPose moves: four per finger, then the thumb's opposition,
// then the in-palm bones of index .. little.
int FingerOfAngle(size_t k) {
  if (k < 20) return static_cast<int>(k / 4);
  if (k == 20) return KOVA_SIM_THUMB;
  return static_cast<int>(k - 20);
}

}  // namespace

PuppetPlayer::PuppetPlayer(engine::World& world, SimulatorHands sim, const PuppetParams& params)
    : world_(world), sim_(sim), params_(params) {
  std::mt19937 random(params.tremorSeed);
  std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
  for (float& p : tremorPhase_) p = phase(random);
  uint64_t state = 0xA0761D6478BD642Full ^ params.tremorSeed;
  for (float& p : voicePhase_) p = kTwoPi * Unit(state);
  world_.poseProvider().SetSource(
      [this](double time, engine::PoseProvider& provider) { Apply(time, provider); });
  // Both hands start at rest, not in whatever shape an earlier scene left the gloves in.
  const KovaSimHandPose relaxed = sim_.Shape(KOVA_SIM_SHAPE_RELAXED);
  for (Side side : {Side::kLeft, Side::kRight}) {
    hands_[Index(side)].path = HandPath(HandPuppeteer::Rest(side), relaxed);
    if (sim_.SetHandPose != nullptr) {
      sim_.SetHandPose(side == Side::kLeft ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove,
                       &relaxed);
    }
  }
}

PuppetPlayer::~PuppetPlayer() {
  // The source lambda captures this, so it must be taken out before the player is gone.
  world_.poseProvider().SetSource({});
}

void PuppetPlayer::Play(Side side, HandPath path) {
  Hand& h = hands_[Index(side)];
  h.path = std::move(path);
  h.start = world_.time().sinceStart();
  h.playing = true;
  const GloveMod glove = side == Side::kLeft ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
  const std::vector<KovaSimPoseKey> keys = GloveKeys(h.path, params_, side);
  if (sim_.SetHandPoseScript != nullptr && !keys.empty()) {
    sim_.SetHandPoseScript(glove, keys.data(), static_cast<uint32_t>(keys.size()), 0);
  }
}

double PuppetPlayer::Elapsed(Side side) const {
  const Hand& h = hands_[Index(side)];
  return h.playing ? world_.time().sinceStart() - h.start : 0.0;
}

bool PuppetPlayer::Done(Side side) const {
  const Hand& h = hands_[Index(side)];
  return !h.playing || Elapsed(side) >= h.path.duration();
}

bool PuppetPlayer::Reached(Side side, const char* mark) const {
  // A negative mark time never counts as reached.
  const double at = hands_[Index(side)].path.MarkTime(mark);
  return at >= 0.0 && Elapsed(side) >= at;
}

WristPose PuppetPlayer::Sample(Side side, double worldTime) const {
  const Hand& h = hands_[Index(side)];
  WristPose w = h.path.WristAt(h.playing ? worldTime - h.start : 0.0);
  if (params_.tremorVoices > 1) {
    // Three sines per axis, each 1/sqrt(3) of the amplitude: as strong as one sine in all.
    const float* phase = &voicePhase_[18 * Index(side)];
    glm::vec3 shift(0.0f), turn(0.0f);
    for (int v = 0; v < 3; ++v) {
      const float a = kTwoPi * params_.tremorHz * kVoices[v] * static_cast<float>(worldTime);
      for (int axis = 0; axis < 3; ++axis) {
        shift[axis] += std::sin(a + phase[3 * v + axis]);
        turn[axis] += std::sin(a + phase[9 + 3 * v + axis]);
      }
    }
    const float share = 1.0f / std::sqrt(3.0f);
    w.position += params_.tremorAmplitude * share * shift;
    const glm::vec3 degrees = params_.tremorDegrees * share * turn;
    const float angle = glm::length(degrees);
    if (angle > 0.0f) {
      w.rotation = glm::angleAxis(glm::radians(angle), degrees / angle) * w.rotation;
    }
  } else if (params_.tremorAmplitude > 0.0f) {
    const size_t k = 3 * Index(side);
    const float a = 6.2831853f * params_.tremorHz * static_cast<float>(worldTime);
    w.position += params_.tremorAmplitude * glm::vec3(std::sin(a + tremorPhase_[k]),
                                                      std::sin(a + tremorPhase_[k + 1]),
                                                      std::sin(a + tremorPhase_[k + 2]));
  }
  return w;
}

std::vector<KovaSimPoseKey> GloveKeys(const HandPath& path, const PuppetParams& params, Side side) {
  const auto& lag = params.fingerLag;
  const bool lags = std::any_of(lag.begin(), lag.end(), [](float l) { return l != 0.0f; });
  if (params.fingerNoiseDegrees <= 0.0f && !lags) return path.fingerKeys();
  // Each finger runs late by its lag until it has closed: up to the grasp mark and as long
  // again as the largest lag, within the hold that follows the closing.
  double closed = path.MarkTime("closed");
  if (closed < 0.0) closed = path.MarkTime("taken");
  float most = 0.0f;
  for (float l : lag) most = std::max(most, std::abs(l));
  const double lagUntil = closed >= 0.0 ? closed + most : -1.0;
  // Two sines per joint angle: frequencies 4 .. 10 Hz, phases, from the seed and the hand.
  uint64_t state = 0x5851F42D4C957F2Dull ^ (uint64_t(params.fingerNoiseSeed) << 1) ^
                   (side == Side::kLeft ? 0u : 1u);
  std::array<float, 2 * kAngles> hz{}, phase{};
  for (size_t i = 0; i < hz.size(); ++i) {
    hz[i] = 4.0f + 6.0f * Unit(state);
    phase[i] = kTwoPi * Unit(state);
  }
  constexpr double kStep = 1.0 / 120.0;  // as often as the glove sends frames at most
  const double end = path.duration();
  std::vector<KovaSimPoseKey> keys;
  keys.reserve(static_cast<size_t>(end / kStep) + 2);
  for (size_t n = 0;; ++n) {
    const double t = std::min(end, double(n) * kStep);
    KovaSimPoseKey key{t, path.PoseAt(t)};
    float* angles = &key.pose.finger[0].bend[0];
    if (t < lagUntil) {
      std::array<KovaSimHandPose, 5> late;
      for (int f = 0; f < 5; ++f) late[size_t(f)] = path.PoseAt(std::max(0.0, t - lag[size_t(f)]));
      for (size_t k = 0; k < kAngles; ++k) {
        angles[k] = (&late[size_t(FingerOfAngle(k))].finger[0].bend[0])[k];
      }
    }
    const float half = 0.5f * params.fingerNoiseDegrees;
    for (size_t k = 0; k < kAngles && half > 0.0f; ++k) {
      const float a = kTwoPi * static_cast<float>(t);
      angles[k] += half * (std::sin(a * hz[2 * k] + phase[2 * k]) +
                           std::sin(a * hz[2 * k + 1] + phase[2 * k + 1]));
    }
    keys.push_back(key);
    if (t >= end) break;
  }
  return keys;
}

void PuppetPlayer::Apply(double worldTime, engine::PoseProvider& provider) {
  for (Side side : {Side::kLeft, Side::kRight}) {
    const WristPose w = Sample(side, worldTime);
    engine::Pose pose;
    pose.position = w.position;
    pose.rotation = w.rotation;
    provider.SetPose(side == Side::kLeft ? engine::TrackedDevice::kLeftController
                                         : engine::TrackedDevice::kRightController,
                     pose);
  }
}

}  // namespace kova_puppet

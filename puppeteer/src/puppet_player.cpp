/*
 * Moves two simulated hands along timed paths and feeds their wrist poses to the engine as the
 * left and right controllers. The wrists are pulled: the pose provider calls Apply with its own
 * time, and Apply samples each hand's path for that time. The fingers are pushed once: Play hands
 * the path's finger keys to the simulator, which runs them on its own clock. Elapsed, Done and
 * Reached count from the start time that Play stores.
 */
#include "puppeteer/puppet_player.h"

#include <random>

#include "engine/pose_provider.h"

namespace kova_puppet {

PuppetPlayer::PuppetPlayer(engine::World& world, SimulatorHands sim, const PuppetParams& params)
    : world_(world), sim_(sim), params_(params) {
  // The phases come from a seeded generator, so the same seed repeats the same tremor.
  std::mt19937 random(params.tremorSeed);
  std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
  for (float& p : tremorPhase_) p = phase(random);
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
  const auto& keys = h.path.fingerKeys();
  // A path without finger keys sends nothing, because a count of 0 would end a script that is
  // still running.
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
  if (params_.tremorAmplitude > 0.0f) {
    // Each hand has three phases, one per axis. The wave runs on world time, so it does not
    // restart when Play swaps the path.
    const size_t k = 3 * Index(side);
    const float a = 6.2831853f * params_.tremorHz * static_cast<float>(worldTime);
    w.position += params_.tremorAmplitude * glm::vec3(std::sin(a + tremorPhase_[k]),
                                                      std::sin(a + tremorPhase_[k + 1]),
                                                      std::sin(a + tremorPhase_[k + 2]));
  }
  return w;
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

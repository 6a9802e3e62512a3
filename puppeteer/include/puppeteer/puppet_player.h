// Plays hand paths in a scene: every frame the controllers go to the paths' wrist poses (through
// the world's pose provider, as the headset runtime would move them), and the glove's hand
// poses run as simulator scripts started with the path.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "engine/world.h"
#include "puppeteer/hand_path.h"
#include "puppeteer/hand_puppeteer.h"

namespace kova_puppet {

// The glove's keys for `path` on the hand `side`: the path's own, or, for a person's hand
// (params' finger noise or lag), the path sampled at 120 Hz with each finger's lag up to its
// grasp mark and every joint's noise added.
std::vector<KovaSimPoseKey> GloveKeys(const HandPath& path, const PuppetParams& params, Side side);

class PuppetPlayer {
 public:
  PuppetPlayer(engine::World& world, SimulatorHands sim, const PuppetParams& params = {});
  ~PuppetPlayer();
  PuppetPlayer(const PuppetPlayer&) = delete;
  PuppetPlayer& operator=(const PuppetPlayer&) = delete;

  // Starts `path` on the hand from the current frame time; the hand stays at the path's end
  // afterwards.
  void Play(Side side, HandPath path);
  // Seconds since the hand's path started, and whether it has ended.
  double Elapsed(Side side) const;
  bool Done(Side side) const;
  bool Reached(Side side, const char* mark) const;
  const HandPath& path(Side side) const { return hands_[Index(side)].path; }

  // The wrist pose given to the controller at time t (s) of the world.
  WristPose Sample(Side side, double worldTime) const;

 private:
  struct Hand {
    HandPath path;
    double start = 0.0;
    bool playing = false;
  };
  static size_t Index(Side s) { return s == Side::kLeft ? 0 : 1; }
  void Apply(double worldTime, engine::PoseProvider& provider);

  engine::World& world_;
  SimulatorHands sim_;
  PuppetParams params_;
  std::array<Hand, 2> hands_;
  std::array<float, 6> tremorPhase_{};
  // A person's tremor: three sines per axis of position and of turn, per hand.
  std::array<float, 2 * 3 * 6> voicePhase_{};
};

}  // namespace kova_puppet

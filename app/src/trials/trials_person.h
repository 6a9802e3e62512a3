// The person profile of the trials: what one try of a person's hand differs in from the next,
// drawn per run from its seed, and the stretch of a run in which the glove's frames stop.
#pragma once

#include <array>
#include <cstdint>

#include "app/scenes/table_scene.h"
#include "app/trials/trials.h"
#include "app/trials/trials_figures.h"

namespace kova_app {

// Every range of the person profile, in one place. Each is what a person's hand does, not what
// the scene needs; `--jitter` scales the errors (the items, the throws and the frame rates are
// the tasks and the hardware and are drawn as they are).
struct PersonRanges {
  // Where the item is seen: stereo depth and a headset's lens put the centre off by about a
  // centimetre or more across, less in height (the table top gives it away).
  float seenAcross = 0.015f;  // m, either way in x and z
  float seenHeight = 0.01f;   // m, either way
  // How big it is seen: a hand shapes its opening for a size judged to within 10-20 %.
  float seenSize = 0.15f;  // share, either way
  // How the hand is turned as it comes: wrist and forearm vary by a few to 15 degrees.
  float yaw = 15.0f;    // degrees about up, either way
  float pitch = 10.0f;  // degrees, fingers more or less down, either way
  float roll = 10.0f;   // degrees about the fingers, either way
  // Fingers do not close together: the tips arrive tens of milliseconds apart.
  float fingerLag = 0.06f;  // s, either way per finger
  // People squeeze into a virtual object that does not push back: the closed aperture is the
  // seen size less up to 2 cm.
  float squeeze = 0.02f;  // m, 0 .. this
  // Physiological finger tremor and glove sensor noise: a degree or two at 4-10 Hz.
  float jointNoise = 1.5f;  // degrees, on every joint
  // Wrist tremor, a few millimetres and a degree or two at 4-10 Hz.
  std::array<float, 2> tremorHz{4.0f, 10.0f};
  std::array<float, 2> tremorPosition{0.0005f, 0.003f};  // m
  std::array<float, 2> tremorTurn{0.5f, 2.0f};           // degrees
  // A person does each movement at their own pace, half to twice the usual speed (each path
  // phase on its own; the throw's swing, the slap and the pauses between presses together).
  std::array<float, 2> speed{0.5f, 2.0f};
  // Optical tracking and the radio drop out now and then for a few frames to a third of a second.
  float gapShare = 0.1f;  // of the runs
  std::array<float, 2> gapSeconds{0.05f, 0.3f};
  // A toss onto a table: 1 to 3 m/s at release.
  std::array<float, 2> throwSpeed{1.0f, 3.0f};
  // Aimed at a point of the table's far half, ahead of where the items stand: across either way
  // from the middle, and ahead of the middle by this much (m). The wrist's tremor at release
  // puts a toss up to 0.3 m across and 0.2 m short or long of its aim, past the table's edge in
  // a few runs in a hundred: its landing is then where it comes down to the table's height.
  float throwAimAcross = 0.5f;
  std::array<float, 2> throwAimAhead{0.05f, 0.27f};
  // The items a person picks up: every size of cube on the table and the ball.
  std::array<int32_t, 4> items{kCube4, kCube5, kCube6, kBall};
  // Headsets run at 72 to 120 Hz; the gloves send 90 to 120 frames a second.
  std::array<float, 2> engineHz{72.0f, 120.0f};
  std::array<float, 2> gloveHz{90.0f, 120.0f};
};

// The setting of a person's run seeded `seed`; jitter 0 is the table run unperturbed.
TrialSetting PersonSetting(uint64_t seed, float jitter, const PersonRanges& ranges = {});

// Stops the simulated glove's frames for the setting's gap: from `gapAt` of the longer of the
// hands' paths for `gapSeconds`. Told after every frame; frames run again when it is destroyed.
class FrameGap {
 public:
  explicit FrameGap(const TrialSetting& setting);
  ~FrameGap();
  FrameGap(const FrameGap&) = delete;
  FrameGap& operator=(const FrameGap&) = delete;

  // `elapsed`: seconds the hands have played; `duration`: their longer path; `now`: the scene's
  // time.
  void Update(double elapsed, double duration, double now);
  bool happened() const { return happened_; }
  // The scene times the frames stopped and came back (kNever until they did).
  double stoppedAt() const { return stoppedAt_; }
  double resumedAt() const { return resumedAt_; }

 private:
  void Frames(bool on);

  double at_;
  double seconds_;
  void (*setAutoFrames_)(int32_t) = nullptr;
  bool stopped_ = false;
  bool happened_ = false;
  double stoppedAt_ = kNever;
  double resumedAt_ = kNever;
};

}  // namespace kova_app

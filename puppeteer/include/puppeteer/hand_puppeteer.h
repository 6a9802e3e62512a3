// The hand puppeteer: turns "pinch this object with the left hand" into what a person's hand
// does — the controller's path (the wrist over time) and the glove's hand shapes over time:
// reach, close, carry, open. It only moves controllers and fingers; whatever the interaction
// layer makes of that is up to the interaction layer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include <glm/vec3.hpp>

#include "kova_glove.h"
#include "kova_sim_control.h"
#include "puppeteer/hand_path.h"

namespace kova_puppet {

enum class Side { kLeft, kRight };

// The simulator's hand-pose functions, looked up in the loaded glove library.
struct SimulatorHands {
  int32_t (*SetHandPose)(GloveMod, const KovaSimHandPose*) = nullptr;
  int32_t (*SetHandPoseScript)(GloveMod, const KovaSimPoseKey*, uint32_t, int32_t) = nullptr;
  int32_t (*GetHandShape)(int32_t, float, KovaSimHandPose*) = nullptr;

  bool available() const { return SetHandPose && SetHandPoseScript && GetHandShape; }
  // From a library handle (dlopen); all absent for a library without them.
  static SimulatorHands Open(void* library);
  // A named shape (KOVA_SIM_SHAPE_*); `width` for the object pinch.
  KovaSimHandPose Shape(int32_t shape, float width = 0.04f) const;
};

// Everything that makes one person's reach differ from another's; trials perturb these.
struct PuppetParams {
  glm::vec3 approachOffset{0.0f, 0.08f, 0.0f};  // start of the last reach, from the grip (m)
  float approachAngle = 30.0f;  // fingers pointing this far below the horizontal (degrees)
  float yaw = 0.0f;             // extra turn of the hand about up (degrees)
  float reachSeconds = 0.6f;    // from where the hand is to the approach point
  float descendSeconds = 0.4f;  // from the approach point to the grip
  float closeSeconds = 0.25f;   // fingers closing
  float openSeconds = 0.2f;     // fingers opening
  float holdSeconds = 0.25f;    // pauses between phases
  float carrySeconds = 0.6f;    // each carried stretch
  float openWidth = 0.025f;     // the pads this much wider than the object while reaching (m)
  float reachOpening = 3.0f;    // the reaching hand opens this many times as far as openWidth
  float slapTilt = 8.0f;        // a slapping hand's fingers this far down (degrees)
  // A carrying palm this far off level (degrees). The lifted box turns to lie square on the
  // palm, so a steeper palm would dip the box's low edge into the table it is taken from.
  float liftTilt = 1.0f;
  float gripDepth = 0.012f;                // the pads this far below the object's top (m)
  float squeeze = 0.01f;                   // the pads aimed this far inside the object's faces (m)
  glm::vec3 middleBend{0.0f, 5.0f, 5.0f};  // the middle's joints past the index's (degrees)
  float curl = 1.0f;             // how far a closing shape is reached (1: the whole shape)
  float tremorAmplitude = 0.0f;  // wrist tremor (m)
  float tremorHz = 8.0f;
  uint32_t tremorSeed = 1;
  // The rest are a person's: zero leaves a path exactly as the settings above make it.
  // Turn of every approach (the grip, the lift's palm, the slap, the poke and the ray) in the
  // hand's own frame: pitch about its side axis, yaw about up, roll about the fingers (degrees).
  glm::vec3 turn{0.0f};
  // Where the person sees an item: its centre this far off (m), its size times this.
  glm::vec3 seenOffset{0.0f};
  float seenScale = 1.0f;
  // The wrist tremor as a sum of three sines about tremorHz (amplitude split between them),
  // and its turn (degrees); one sine on position only when tremorVoices is 1.
  int tremorVoices = 1;
  float tremorDegrees = 0.0f;
  // Every joint angle of the glove off its path by up to this much (degrees): two sines per
  // joint, each of half of it, their frequencies (4 .. 10 Hz) and phases from fingerNoiseSeed.
  float fingerNoiseDegrees = 0.0f;
  uint32_t fingerNoiseSeed = 1;
  // Each finger (thumb .. little) closes this much later (s; negative: earlier) than its path
  // says, up to its grasp mark.
  std::array<float, 5> fingerLag{};
  // The throw's speed-up starts this share of its length across behind the lifted point (a
  // backswing), so that the hand opens above where it lifted the item, not a swing ahead.
  float backswing = 0.0f;
  // In the tip pinch the middle finger is held out, its outer joints nearly straight, as a
  // person keeps it clear of a precision pinch; otherwise it stays loosely bent as at rest,
  // where it may curl against the item.
  bool tipPinchExtended = false;
  // The phases of fixed length (the throw's swing and opening, the slap, the pause between
  // presses) take this many times their usual time.
  float pace = 1.0f;
};

// Where a hand pose puts the fingertips and the palm's centre, in the wrist's frame (the hand
// bone: fingers along +Z, palm facing -Y).
struct ShapePoints {
  glm::vec3 tip[5]{};  // thumb .. little finger
  glm::vec3 palm{0.0f};
};
// Feels a pose on the hand (the caller holds the pose on the glove and reads the model).
using FeelShape = std::function<ShapePoints(Side, const KovaSimHandPose&)>;

// What a hand acts on: a box (or the box around a ball) in the world.
struct Target {
  glm::vec3 centre{0.0f};
  glm::vec3 size{0.05f};
  bool round = false;  // a ball: as wide as `size` only about its centre
};

class HandPuppeteer {
 public:
  HandPuppeteer(SimulatorHands sim, FeelShape feel, PuppetParams params = {});

  const PuppetParams& params() const { return params_; }
  PuppetParams& params() { return params_; }

  // Where the hands wait: in front of the body, relaxed.
  static WristPose Rest(Side side);
  KovaSimHandPose RestPose() const;

  // Thumb against index and middle finger around the target: ends closed, marked "closed".
  HandPath Pinch(Side side, const Target& target, const WristPose& from) const;
  // Pinch, lift by `lift`, carry by `carry`, lower back to the table and open ("released").
  HandPath PinchCarryPutDown(Side side, const Target& target, const glm::vec3& lift,
                             const glm::vec3& carry) const;
  // Pinch, lift, then a swing with `velocity` at its middle, where the fingers open.
  HandPath PinchThrow(Side side, const Target& target, const glm::vec3& velocity) const;
  // The thumb and index tips alone on the target; then the tips part ("released").
  HandPath TipPinch(Side side, const Target& target) const;
  // The flat hand, upturned, rises under the target's overhanging end and carries it up
  // ("lifted"), then tips over ("released").
  // `shape` (default: the carrying shape) is the hand's shape throughout.
  HandPath Lift(Side side, const Target& target, const KovaSimHandPose* shape = nullptr) const;
  // The flat hand slaps down on the target's top and stays ("slapped") for `stay` seconds.
  HandPath Clap(Side side, const Target& target, double stay,
                const KovaSimHandPose* shape = nullptr) const;
  // Comes down where a pinch would close, the hand held in `closing` all the way, and lifts.
  HandPath ReachAndClose(Side side, const Target& target, const KovaSimHandPose& closing) const;
  // The pointing index presses the target from above `presses` times ("press1", ...).
  HandPath Poke(Side side, const Target& target, int presses, double pause) const;
  // The first hand pinches and lifts, the other takes it ("taken"), the first opens
  // ("released"). Returns {first hand's path, other hand's path}.
  std::pair<HandPath, HandPath> HandOver(Side first, const Target& target) const;
  // The hand at rest takes a shape and holds it.
  HandPath HoldShape(Side side, const KovaSimHandPose& pose, double seconds) const;

  // The velocity of a throw released at `from` that lands at `to` (gravity `g` m/s^2 down,
  // no drag) at `speed`: aimed straight at it across, at the lower elevation that reaches it,
  // the higher one when the lower would point down; 45 degrees when it is out of reach.
  static glm::vec3 AimThrow(const glm::vec3& from, const glm::vec3& to, float speed, float g);
  // The person's turn of an approach (params' turn) applied to `rotation`.
  glm::quat Turned(const glm::quat& rotation) const;
  // The target as the person sees it (params' seen offset and scale).
  Target Seen(const Target& exact) const;

  // The wrist pose at which the grasp pose's grip point is at `point`.
  WristPose GripWrist(Side side, const KovaSimHandPose& grasp, const glm::vec3& point,
                      const glm::quat& rotation) const;
  // The pinch grasp for an object `width` wide (thumb on one face, index and middle on the
  // other), and its opened form.
  KovaSimHandPose Grasp(float width) const;
  // The hand opened to let go: fingers straight, the thumb spread wide.
  KovaSimHandPose OpenWide() const;
  // `pose` with the thumb of OpenWide: the first move of a hand letting go.
  KovaSimHandPose ThumbAway(const KovaSimHandPose& pose) const;

 private:
  glm::quat GraspRotation(Side side, const KovaSimHandPose& grasp) const;
  // How far above the target's centre the pads close: a finger's width below a box's top,
  // about the middle of a ball.
  float GripHeight(const Target& target) const;
  HandPath PinchFrom(Side side, const Target& target, const WristPose& from, WristPose& grip) const;
  // The grasp for an object `width` wide opened to come down around it.
  KovaSimHandPose Reaching(float width) const;
  // The grasp for an object `width` wide closed as far as the curl takes it.
  KovaSimHandPose ClosedGrasp(float width) const;
  // Appends the closing of the three-finger grasp on an object `width` wide to `path`.
  HandPath& CloseGrasp(HandPath& path, float width) const;

  SimulatorHands sim_;
  FeelShape feel_;
  PuppetParams params_;
};

}  // namespace kova_puppet

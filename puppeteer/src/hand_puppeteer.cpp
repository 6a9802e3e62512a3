#include "puppeteer/hand_puppeteer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kova_puppet {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

glm::quat AroundX(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat AroundY(float degrees) {
  return glm::angleAxis(glm::radians(degrees), kUp);
}
glm::quat AroundZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

WristPose Shifted(const WristPose& w, const glm::vec3& by) {
  return {w.position + by, w.rotation};
}

// Between the thumb's pad and the pads facing it.
glm::vec3 GripPoint(const ShapePoints& p) {
  return 0.5f * (p.tip[0] + 0.5f * (p.tip[1] + p.tip[2]));
}

// Every angle of `from` carried towards `to` by `t` (past 1 further along the same line).
KovaSimHandPose Blend(const KovaSimHandPose& from, const KovaSimHandPose& to, float t) {
  KovaSimHandPose out{};
  const float* a = &from.finger[0].bend[0];
  const float* b = &to.finger[0].bend[0];
  float* o = &out.finger[0].bend[0];
  for (size_t i = 0; i < sizeof(KovaSimHandPose) / sizeof(float); ++i)
    o[i] = a[i] + (b[i] - a[i]) * t;
  return out;
}

// The middle finger held out of a precision pinch: bent at the knuckle as at rest, its outer
// joints nearly straight (degrees), far from the curl of a finger that holds. The ring and
// little finger stay loosely bent, so that the hand does not read as flat.
constexpr float kExtendedMiddleJoint = 10.0f;
constexpr float kExtendedEndJoint = 5.0f;

float PinchWidth(float width) {
  return std::clamp(width, KOVA_SIM_PINCH_WIDTH_MIN, KOVA_SIM_PINCH_WIDTH_MAX);
}

}  // namespace

SimulatorHands SimulatorHands::Open(void* library) {
  SimulatorHands s;
  if (library == nullptr) return s;
  s.SetHandPose = reinterpret_cast<decltype(s.SetHandPose)>(dlsym(library, "kovaSim_SetHandPose"));
  s.SetHandPoseScript =
      reinterpret_cast<decltype(s.SetHandPoseScript)>(dlsym(library, "kovaSim_SetHandPoseScript"));
  s.GetHandShape =
      reinterpret_cast<decltype(s.GetHandShape)>(dlsym(library, "kovaSim_GetHandShape"));
  return s;
}

KovaSimHandPose SimulatorHands::Shape(int32_t shape, float width) const {
  KovaSimHandPose pose{};
  if (GetHandShape != nullptr) GetHandShape(shape, PinchWidth(width), &pose);
  return pose;
}

HandPuppeteer::HandPuppeteer(SimulatorHands sim, FeelShape feel, PuppetParams params)
    : sim_(sim), feel_(std::move(feel)), params_(params) {}

WristPose HandPuppeteer::Rest(Side side) {
  return {{side == Side::kLeft ? -0.18f : 0.18f, 1.05f, 0.3f}, glm::quat(1, 0, 0, 0)};
}

KovaSimHandPose HandPuppeteer::RestPose() const {
  return sim_.Shape(KOVA_SIM_SHAPE_RELAXED);
}

KovaSimHandPose HandPuppeteer::OpenWide() const {
  // Letting go: the fingers straight and the thumb swung away from the index as far as it goes.
  KovaSimHandPose pose = sim_.Shape(KOVA_SIM_SHAPE_FLAT);
  pose.finger[KOVA_SIM_THUMB].spread = 25.0f;
  pose.finger[KOVA_SIM_THUMB].bend[0] = -15.0f;
  pose.finger[KOVA_SIM_INDEX].spread = 10.0f;
  return pose;
}

KovaSimHandPose HandPuppeteer::ThumbAway(const KovaSimHandPose& pose) const {
  KovaSimHandPose out = pose;
  const KovaSimHandPose open = OpenWide();
  out.finger[KOVA_SIM_THUMB] = open.finger[KOVA_SIM_THUMB];
  out.thumbOpposition = open.thumbOpposition;
  return out;
}

KovaSimHandPose HandPuppeteer::Grasp(float width) const {
  KovaSimHandPose pose = sim_.Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, PinchWidth(width));
  // The middle finger closes beside the index on the same face; being longer it bends a little
  // more at its outer joints to end level with it, and curls like a finger that holds.
  KovaSimFingerPose& middle = pose.finger[KOVA_SIM_MIDDLE];
  const KovaSimFingerPose& index = pose.finger[KOVA_SIM_INDEX];
  middle.bend[0] = index.bend[0] + params_.middleBend[0];
  middle.bend[1] = index.bend[1] + params_.middleBend[1];
  middle.bend[2] = index.bend[2] + params_.middleBend[2];
  middle.spread = 0.0f;
  return pose;
}

glm::quat HandPuppeteer::GraspRotation(Side side, const KovaSimHandPose& grasp) const {
  const ShapePoints p = feel_(side, grasp);
  const glm::quat pitch = AroundX(params_.approachAngle);
  // Turn the hand so that the index and middle pads lie along one face of an upright box, the
  // thumb on the face across: the line through the two pads runs along world X.
  const glm::vec3 pads = pitch * (p.tip[2] - p.tip[1]);
  const float heading = glm::degrees(std::atan2(pads.x, pads.z));
  const float snapped = 90.0f + 180.0f * std::round((heading - 90.0f) / 180.0f);
  return Turned(AroundY(snapped - heading + params_.yaw) * pitch);
}

glm::quat HandPuppeteer::Turned(const glm::quat& rotation) const {
  const glm::vec3& t = params_.turn;
  if (t == glm::vec3(0.0f)) return rotation;
  return AroundY(t.y) * rotation * AroundX(t.x) * AroundZ(t.z);
}

Target HandPuppeteer::Seen(const Target& exact) const {
  return {exact.centre + params_.seenOffset, exact.size * params_.seenScale, exact.round};
}

glm::vec3 HandPuppeteer::AimThrow(const glm::vec3& from, const glm::vec3& to, float speed,
                                  float g) {
  const glm::vec3 across{to.x - from.x, 0.0f, to.z - from.z};
  const float d = glm::length(across);
  const glm::vec3 ahead = d > 1e-4f ? across / d : glm::vec3(0.0f, 0.0f, 1.0f);
  // y = d tan(e) - g d^2 (1 + tan(e)^2) / (2 v^2), solved for tan(e).
  const float a = g * d * d / (2.0f * speed * speed);
  const float drop = to.y - from.y;
  const float disc = d * d - 4.0f * a * (a + drop);
  float elevation = glm::radians(45.0f);
  if (disc >= 0.0f && a > 0.0f) {
    const float low = std::atan((d - std::sqrt(disc)) / (2.0f * a));
    elevation = low >= 0.0f ? low : std::atan((d + std::sqrt(disc)) / (2.0f * a));
  }
  return speed * (std::cos(elevation) * ahead + std::sin(elevation) * kUp);
}

WristPose HandPuppeteer::GripWrist(Side side, const KovaSimHandPose& grasp, const glm::vec3& point,
                                   const glm::quat& rotation) const {
  const glm::vec3 grip = GripPoint(feel_(side, grasp));
  return {point - rotation * grip, rotation};
}

KovaSimHandPose HandPuppeteer::ClosedGrasp(float width) const {
  // From open towards squeezed by the curl amount.
  return Blend(Grasp(width + params_.openWidth), Grasp(width - 2.0f * params_.squeeze),
               std::clamp(params_.curl, 0.0f, 1.5f));
}

HandPath& HandPuppeteer::CloseGrasp(HandPath& path, float width) const {
  // Index and middle settle on their face first, pressed a little into it, while the thumb
  // stays open; then the thumb closes on the face across. The grasp thus begins in the frame
  // the thumb arrives, with both fingers already on the object: a thumb and one finger never
  // meet it alone, however the hand is turned or the glove's frames fall.
  const KovaSimHandPose open = Reaching(width);
  const KovaSimHandPose closed = ClosedGrasp(width);
  KovaSimHandPose fingersFirst = closed;
  fingersFirst.finger[KOVA_SIM_THUMB] = open.finger[KOVA_SIM_THUMB];
  fingersFirst.thumbOpposition = open.thumbOpposition;
  return path.ShapeTo(fingersFirst, params_.closeSeconds).ShapeTo(closed, params_.closeSeconds);
}

KovaSimHandPose HandPuppeteer::Reaching(float width) const {
  // The grasp opened as a hand opens it to come down around an object, wider than the pad
  // span alone: the shape's own opening carried on past its widest, so that no pad brushes
  // the object's faces on the way down, whatever the hand's turn.
  return Blend(Grasp(width), Grasp(width + params_.openWidth), params_.reachOpening);
}

float HandPuppeteer::GripHeight(const Target& target) const {
  // A ball is taken about its widest, where the pads meet it across its whole width.
  if (target.round) return 0.0f;
  return std::max(0.0f, 0.5f * target.size.y - params_.gripDepth);
}

HandPath HandPuppeteer::PinchFrom(Side side, const Target& target, const WristPose& from,
                                  WristPose& grip) const {
  const float width = std::min(target.size.x, target.size.z);
  const KovaSimHandPose touch = Grasp(width);
  const KovaSimHandPose open = Reaching(width);
  // The pads close on the upper part of the object, a finger's width below its top: the hand
  // meets the object at the end of its way down, not halfway.
  const glm::vec3 point = target.centre + glm::vec3(0.0f, GripHeight(target), 0.0f);
  grip = GripWrist(side, touch, point, GraspRotation(side, touch));
  // Open on the way down, closing only once the hand is where it grips, so that the object is
  // taken where it stands.
  HandPath path(from, RestPose());
  path.MoveAndShape(Shifted(grip, params_.approachOffset), open, params_.reachSeconds)
      .MoveTo(grip, params_.descendSeconds);
  CloseGrasp(path, width).Mark("closed").Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::Pinch(Side side, const Target& target, const WristPose& from) const {
  WristPose grip;
  return PinchFrom(side, target, from, grip);
}

HandPath HandPuppeteer::PinchCarryPutDown(Side side, const Target& target, const glm::vec3& lift,
                                          const glm::vec3& carry) const {
  WristPose grip;
  HandPath path = PinchFrom(side, target, Rest(side), grip);
  const KovaSimHandPose open = OpenWide();
  // Lowered a few millimetres past the pick-up height, as a hand sets a thing down firmly.
  path.MoveTo(Shifted(grip, lift), params_.carrySeconds)
      .Mark("lifted")
      .MoveTo(Shifted(grip, lift + carry), params_.carrySeconds)
      .Mark("carried")
      .MoveTo(Shifted(grip, carry - glm::vec3(0.0f, 0.003f, 0.0f)), params_.carrySeconds)
      .Mark("down")
      .Hold(params_.holdSeconds)
      // Letting go, the thumb swings away first, so that the fingertips opening after it cannot
      // close on the object again; then the hand draws back.
      .ShapeTo(ThumbAway(path.endPose()), 0.5 * params_.openSeconds)
      .ShapeTo(open, params_.openSeconds)
      .Mark("released")
      .MoveTo(Shifted(grip, carry + params_.approachOffset), params_.reachSeconds)
      .Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::PinchThrow(Side side, const Target& target,
                                   const glm::vec3& velocity) const {
  WristPose grip;
  HandPath path = PinchFrom(side, target, Rest(side), grip);
  const KovaSimHandPose open = OpenWide();
  // Speed up to `velocity`, open at constant speed, slow down.
  const double kSpeedUp = 0.2 * params_.pace, kOpen = 0.1 * params_.pace,
               kSlowDown = 0.2 * params_.pace;
  const WristPose lifted = Shifted(grip, {0.0f, 0.15f, -0.1f});
  // A backswing draws the hand back across, not down towards the table.
  const glm::vec3 across{velocity.x, 0.0f, velocity.z};
  const WristPose back = Shifted(lifted, -params_.backswing * across * float(0.5 * kSpeedUp));
  const WristPose swing = Shifted(back, velocity * float(0.5 * kSpeedUp));
  const WristPose opened = Shifted(swing, velocity * float(kOpen));
  const WristPose end = Shifted(opened, velocity * float(0.5 * kSlowDown));
  path.MoveTo(back, params_.carrySeconds)
      .Hold(params_.holdSeconds)
      .Mark("swing")
      .MoveTo(swing, kSpeedUp, Ease::kIn)
      .MoveAndShape(opened, open, kOpen, Ease::kLinear)
      .Mark("released")
      .MoveTo(end, kSlowDown, Ease::kOut)
      .Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::TipPinch(Side side, const Target& target) const {
  const float width = std::min(target.size.x, target.size.z);
  // Only the thumb and index tips take part: the other fingers stay loosely bent as at rest,
  // clear of the object (not rolled into a fist, which with a straight index points).
  const KovaSimHandPose rest = RestPose();
  auto tipsOnly = [&](KovaSimHandPose pose) {
    for (int f : {KOVA_SIM_MIDDLE, KOVA_SIM_RING, KOVA_SIM_PINKY}) pose.finger[f] = rest.finger[f];
    if (params_.tipPinchExtended) {
      pose.finger[KOVA_SIM_MIDDLE].bend[1] = kExtendedMiddleJoint;
      pose.finger[KOVA_SIM_MIDDLE].bend[2] = kExtendedEndJoint;
    }
    return pose;
  };
  const KovaSimHandPose touch = tipsOnly(sim_.Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, width));
  const KovaSimHandPose closed =
      tipsOnly(sim_.Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, width - 2.0f * params_.squeeze));
  const KovaSimHandPose open =
      tipsOnly(Blend(touch, sim_.Shape(KOVA_SIM_SHAPE_PINCH_OBJECT, width + params_.openWidth),
                     params_.reachOpening));
  const ShapePoints p = feel_(side, touch);
  const glm::quat pitch = AroundX(params_.approachAngle);
  const glm::vec3 axis = pitch * (p.tip[1] - p.tip[0]);
  const float heading = glm::degrees(std::atan2(axis.x, axis.z));
  const glm::quat rotation =
      Turned(AroundY(90.0f * std::round(heading / 90.0f) - heading + params_.yaw) * pitch);
  const glm::vec3 grip = 0.5f * (p.tip[0] + p.tip[1]);
  const WristPose at{target.centre - rotation * grip, rotation};
  HandPath path(Rest(side), RestPose());
  path.MoveAndShape(Shifted(at, params_.approachOffset), open, params_.reachSeconds)
      .MoveTo(at, params_.descendSeconds)
      .ShapeTo(closed, params_.closeSeconds)
      .Mark("closed")
      .MoveTo(Shifted(at, {0.0f, 0.1f, 0.0f}), params_.carrySeconds)
      .Mark("lifted")
      .Hold(params_.holdSeconds)
      .ShapeTo(OpenWide(), params_.openSeconds)
      .Mark("released")
      .Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::Lift(Side side, const Target& target, const KovaSimHandPose* shape) const {
  const KovaSimHandPose carry = shape != nullptr ? *shape : sim_.Shape(KOVA_SIM_SHAPE_CARRY);
  // Palm up, a little off level (a level palm does not count as carrying), the fingers
  // forward under the near end of the box.
  const float roll = 180.0f - params_.liftTilt;
  const glm::quat up = Turned(AroundZ(side == Side::kLeft ? roll : -roll));
  const ShapePoints p = feel_(side, carry);
  const glm::vec3 under{target.centre.x, target.centre.y - 0.5f * target.size.y,
                        target.centre.z - 0.5f * target.size.z + 0.035f};
  const WristPose touch{under - up * p.palm, up};
  // Carried up and over the table, then the hand tips until the box slides off.
  const WristPose raised = Shifted(touch, {0.0f, 0.1f, 0.0f});
  const WristPose over = Shifted(raised, {0.0f, 0.0f, 0.15f});
  const WristPose tipped{over.position, AroundZ(side == Side::kLeft ? 110.0f : -110.0f)};
  HandPath path(Rest(side), RestPose());
  path.MoveAndShape(Shifted(touch, {0.0f, -0.06f, -0.04f}), carry, params_.reachSeconds)
      .MoveTo(Shifted(touch, {0.0f, -0.02f, 0.0f}), params_.descendSeconds)
      .MoveTo(touch, params_.descendSeconds)
      // Up at once: a palm waiting under the box would let it settle back on the table, which
      // ends the lift before it began.
      .MoveTo(raised, params_.carrySeconds)
      .Mark("lifted")
      .Hold(params_.holdSeconds)
      .MoveTo(over, params_.carrySeconds)
      .Mark("over")
      .Hold(params_.holdSeconds)
      .MoveTo(tipped, params_.carrySeconds)
      .Mark("released")
      .Hold(params_.holdSeconds)
      .MoveTo(Rest(side), params_.reachSeconds);
  return path;
}

HandPath HandPuppeteer::Clap(Side side, const Target& target, double stay,
                             const KovaSimHandPose* shape) const {
  const KovaSimHandPose flat = shape != nullptr ? *shape : sim_.Shape(KOVA_SIM_SHAPE_FLAT);
  const ShapePoints p = feel_(side, flat);
  // The fingers a little down, as a slapping hand is: a palm exactly level does not count as
  // facing down.
  const glm::quat level = Turned(AroundX(params_.slapTilt));
  const glm::vec3 top = target.centre + glm::vec3(0.0f, 0.5f * target.size.y + 0.004f, 0.0f);
  const WristPose on{top - level * p.palm, level};
  HandPath path(Rest(side), RestPose());
  path.MoveAndShape(Shifted(on, {0.0f, 0.1f, 0.0f}), flat, params_.reachSeconds)
      .MoveTo(on, 0.15 * params_.pace, Ease::kIn)
      .Mark("slapped")
      .Hold(stay)
      .MoveTo(Shifted(on, {0.0f, 0.1f, 0.0f}), params_.descendSeconds)
      .Mark("lifted")
      .Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::Poke(Side side, const Target& target, int presses, double pause) const {
  const KovaSimHandPose point = sim_.Shape(KOVA_SIM_SHAPE_INDEX_POINT);
  const glm::quat down = Turned(AroundX(60.0f));
  const ShapePoints p = feel_(side, point);
  const glm::vec3 top = target.centre + glm::vec3(0.0f, 0.5f * target.size.y, 0.0f);
  const WristPose pressed{top - glm::vec3(0.0f, 0.004f, 0.0f) - down * p.tip[1], down};
  const WristPose above = Shifted(pressed, {0.0f, 0.05f, 0.0f});
  HandPath path(Rest(side), RestPose());
  path.MoveAndShape(above, point, params_.reachSeconds);
  static const char* const kMarks[] = {"press1", "press2", "press3", "press4"};
  for (int i = 0; i < presses; ++i) {
    path.MoveTo(pressed, params_.descendSeconds * 0.5);
    if (i < 4) path.Mark(kMarks[i]);
    path.Hold(params_.holdSeconds)
        .MoveTo(above, params_.descendSeconds * 0.5)
        .Hold(pause * params_.pace);
  }
  return path;
}

std::pair<HandPath, HandPath> HandPuppeteer::HandOver(Side first, const Target& target) const {
  const Side second = first == Side::kLeft ? Side::kRight : Side::kLeft;
  WristPose grip;
  HandPath a = PinchFrom(first, target, Rest(first), grip);
  const glm::vec3 lift{0.0f, 0.15f, 0.0f};
  a.MoveTo(Shifted(grip, lift), params_.carrySeconds).Mark("lifted");
  const double waitFor = a.duration();

  // The other hand takes the lifted object across the first hand's pads.
  HandPuppeteer other = *this;
  other.params_.yaw += 90.0f;
  Target lifted = target;
  lifted.centre += lift;
  WristPose otherGrip;
  other.PinchFrom(second, lifted, Rest(second), otherGrip);
  // It starts once the first hand has lifted the object.
  HandPath bDelayed(Rest(second), RestPose());
  bDelayed.Hold(waitFor);
  {
    const float width = std::min(target.size.x, target.size.z);
    const KovaSimHandPose open = other.Reaching(width);
    bDelayed.MoveAndShape(Shifted(otherGrip, params_.approachOffset), open, params_.reachSeconds)
        .MoveTo(otherGrip, params_.descendSeconds);
    other.CloseGrasp(bDelayed, width)
        .Mark("taken")
        .Hold(params_.holdSeconds + params_.openSeconds + params_.holdSeconds)
        .MoveTo(Shifted(otherGrip, {0.1f * (second == Side::kRight ? 1.f : -1.f), 0.05f, 0.f}),
                params_.carrySeconds)
        .Mark("carried")
        .Hold(params_.holdSeconds);
  }
  const double taken = bDelayed.MarkTime("taken");
  a.Hold(taken - a.duration() + params_.holdSeconds)
      .ShapeTo(ThumbAway(a.endPose()), 0.5 * params_.openSeconds)
      .ShapeTo(OpenWide(), params_.openSeconds)
      .Mark("released")
      .MoveTo(
          Shifted(grip, lift + glm::vec3(0.1f * (first == Side::kLeft ? -1.f : 1.f), 0.f, -0.05f)),
          params_.carrySeconds)
      .Hold(params_.holdSeconds);
  return {a, bDelayed};
}

HandPath HandPuppeteer::ReachAndClose(Side side, const Target& target,
                                      const KovaSimHandPose& closing) const {
  // Where a pinch would take the object, but the hand comes down already in `closing`.
  const float width = std::min(target.size.x, target.size.z);
  const KovaSimHandPose touch = Grasp(width);
  const glm::vec3 point = target.centre + glm::vec3(0.0f, GripHeight(target), 0.0f);
  const WristPose grip = GripWrist(side, touch, point, GraspRotation(side, touch));
  HandPath path(Rest(side), RestPose());
  path.MoveAndShape(Shifted(grip, params_.approachOffset), closing, params_.reachSeconds)
      .MoveTo(grip, params_.descendSeconds)
      .Mark("closed")
      .Hold(params_.holdSeconds)
      .MoveTo(Shifted(grip, {0.0f, 0.1f, 0.0f}), params_.carrySeconds)
      .Mark("lifted")
      .Hold(params_.holdSeconds);
  return path;
}

HandPath HandPuppeteer::HoldShape(Side side, const KovaSimHandPose& pose, double seconds) const {
  HandPath path(Rest(side), RestPose());
  path.ShapeTo(pose, params_.closeSeconds).Mark("shaped").Hold(seconds);
  return path;
}

}  // namespace kova_puppet

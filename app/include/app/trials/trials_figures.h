// The figures the interaction trials take from one run besides its outcome: releases that came
// before the hand meant to let go, the time from the first touch to the grasp, and where a
// thrown item landed against where its release velocity says it should have.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "app/scenarios/table_events.h"
#include "interaction_sdk/movement/kova_object_move.h"

namespace kova_app {

inline constexpr double kNoFigure = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kNever = std::numeric_limits<double>::infinity();

// Scene times (s) at which each hand's path begins to open the hand (or, for a hand that never
// opens, to tip its load off); kNever for a hand that keeps holding or did not play.
struct HandOpening {
  double left = kNever;
  double right = kNever;
  double of(Kova_Interaction_Core::EHandType hand) const;
};

// Releases during a carry: a hand that has grasped an item (hand EPinch or ELift) lets it go
// (hand ERelease or EThrow, or the item's EMove, EStatic or ERelease) before that hand's path
// began to open. The item's event and the hand's event of one release at the same time count
// once. `events` in the order they came.
int CountUnintendedReleases(const std::vector<TableEvent>& events, const HandOpening& opening);
// The scene times of those releases, in order.
std::vector<double> UnintendedReleaseTimes(const std::vector<TableEvent>& events,
                                           const HandOpening& opening);

// The grasp event of a run: the first hand EPinch, ELift or EClap, or the item's EPoke.
std::optional<TableEvent> GraspEvent(const std::vector<TableEvent>& events);

// The value below which a share `q` (0 .. 1) of `values` lies, interpolated between ranks;
// NaN values are left out, NaN when none is left.
double Quantile(std::vector<double> values, double q);

// A thrown item as it left the hand: what the layer's throw integrator holds on the first
// frame it drives the item, and what the engine steps it with.
struct ThrowStart {
  double time = 0.0;               // scene time of the frame (s)
  glm::vec3 position{0.f};         // the item's centre (m)
  glm::vec3 velocity{0.f};         // the body's velocity as the engine will step it (m/s)
  glm::vec3 direction{0.f};        // the integrator's damped velocity; x and z are used (m/s)
  float ySpeed = 0.f;              // the integrator's vertical velocity (m/s)
  glm::vec3 releaseVelocity{0.f};  // the estimate the throw started from (m/s)
  float airFrictionRate = 0.f;     // share of the velocity lost per frame
  float gravityFactor = Kova_Interaction_Core::kThrowGravityFactor;
  glm::vec3 gravity{0.f, -9.81f, 0.f};  // the engine's (m/s^2)
  bool useGravity = true;               // the body's
  float drag = 0.f;                     // the body's linear damping per second
  float frameSeconds = 1.f / 90.f;      // the engine's frame time
  float fixedSeconds = 0.02f;           // the engine's physics step
  double accumulated = 0.0;             // frame time not yet stepped by physics at the start (s)
};

// Follows the throw as the layer and the engine move it: every frame the physics steps due
// (gravity, damping, then the position), then the integrator's step (its air friction and its
// share of gravity) setting the velocity. Returns where the centre first comes down through
// `height` (m), interpolated within the step; nullopt if it does not within `limit` seconds.
std::optional<glm::vec3> BallisticLanding(const ThrowStart& start, float height,
                                          double limit = 10.0);

// Landing error of a throw: the horizontal distance from the ballistic point to the landing
// point, in percent of the horizontal distance from the release point to the ballistic point.
double LandingErrorPercent(const glm::vec3& release, const glm::vec3& ballistic,
                           const glm::vec3& landed);

// Where a plain ballistic flight (gravity `g`, no drag) from `from` at `velocity` comes down
// through `height`; nullopt if it never does.
std::optional<glm::vec3> PlainBallisticLanding(const glm::vec3& from, const glm::vec3& velocity,
                                               const glm::vec3& g, float height);

// How deep (m) the point lies inside a box of `size` at `centre` turned by `rotation`: its
// distance to the nearest face; 0 when outside.
double DepthInBox(const glm::vec3& point, const glm::vec3& centre, const glm::quat& rotation,
                  const glm::vec3& size);

struct ThrowFigures {
  ThrowStart start;
  std::optional<glm::vec3> landed;     // the centre when it first touched a support surface
  std::optional<glm::vec3> ballistic;  // where BallisticLanding puts it at that height
  double distance = kNoFigure;         // horizontal, release to ballistic point (m)
  double errorPercent = kNoFigure;     // against the layer's own integration (BallisticLanding)
  // The independent reference: the hand's velocity at release, at the item's place in the hand,
  // from the puppeteer's commanded path, and the plain ballistic flight from there.
  glm::vec3 handVelocity{0.f};
  std::optional<glm::vec3> reference;
  double referenceDistance = kNoFigure;      // horizontal, release to reference point (m)
  double referenceErrorPercent = kNoFigure;  // landing against the reference
  double speedRatio = kNoFigure;             // release speed of the item / the hand's speed
  double leaveSeconds = kNoFigure;           // from the hand's opening to the item's leaving
};

struct TrialFigures {
  int unintendedReleases = 0;
  double firstContact = kNoFigure;  // scene time of the first finger or palm contact (s)
  double grasp = kNoFigure;         // scene time of the grasp event (s)
  double graspSeconds = kNoFigure;  // grasp - firstContact
  // Seconds from the grasping hand's path start to where it has closed (its grasp mark).
  double pathClosingSeconds = kNoFigure;
  std::optional<ThrowFigures> thrown;
  int chatter = 0;                          // releases and regrasps
  double putDownErrorCm = kNoFigure;        // the put-down's rest against where it was set down
  double putDownTiltDegrees = kNoFigure;    // its up axis at rest against at the pick-up
  double visiblePenetrationMm = 0.0;        // deepest rendered finger bone in an item or the table
  bool frameGap = false;                    // the glove's frames stopped for a while
  double gapFrom = kNever, gapTo = kNever;  // scene times the frames stopped and came back
  HandOpening opening;                      // when each hand's path began to open (scene time)
};

}  // namespace kova_app

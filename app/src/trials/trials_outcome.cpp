// The outcome of a played run and its verdict.
#include "trials/trials_outcome.h"

#include "trials/trials_probe.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/physics/physics.h"

namespace kova_app {

using Kova_Interaction_Core::EHandType;
using kova_puppet::Side;

HandOpening OpeningOf(TableRun& run, const engine::World& world) {
  HandOpening opening;
  if (TableStage* stage = run.stage()) {
    kova_puppet::PuppetPlayer& player = stage->player();
    for (Side side : {Side::kLeft, Side::kRight}) {
      const kova_puppet::HandPath& path = player.path(side);
      if (path.duration() <= 0.0) continue;
      const double start = world.time().sinceStart() - player.Elapsed(side);
      (side == Side::kLeft ? opening.left : opening.right) = PathOpening(path, start);
    }
  }
  return opening;
}

namespace {

float TiltDegrees(const glm::quat& a, const glm::quat& b) {
  const glm::vec3 up(0.f, 1.f, 0.f);
  const float c = std::clamp(glm::dot(a * up, b * up), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

// The velocity of the point `at` carried rigidly by the hand's commanded wrist at `time`.
glm::vec3 HandVelocityAt(const kova_puppet::PuppetPlayer& player, Side side, double time,
                         const glm::vec3& at) {
  constexpr double h = 0.002;
  const kova_puppet::WristPose now = player.Sample(side, time);
  const glm::vec3 local = glm::inverse(now.rotation) * (at - now.position);
  const kova_puppet::WristPose a = player.Sample(side, time - h);
  const kova_puppet::WristPose b = player.Sample(side, time + h);
  return ((b.position + b.rotation * local) - (a.position + a.rotation * local)) / float(2.0 * h);
}

// The put-down: where the hand set the item down is where it held it at the grasp, moved as
// the hand's commanded path moved from the grasp to its "down" mark.
std::optional<PutDownOutcome> PutDown(TableRun& run, const TrialWatch& watch, double grasp,
                                      bool round) {
  TableStage* stage = run.stage();
  const auto end = watch.last();
  const auto at = watch.At(grasp);
  if (stage == nullptr || !end || !at) return std::nullopt;
  const kova_puppet::PuppetPlayer& player = stage->player();
  const kova_puppet::HandPath& path = player.path(Side::kLeft);
  const double down = path.MarkTime("down");
  if (down < 0.0) return std::nullopt;
  const double start = end->time - player.Elapsed(Side::kLeft);
  const kova_puppet::WristPose from = path.WristAt(grasp - start);
  const kova_puppet::WristPose to = path.WristAt(down);
  const glm::vec3 set =
      to.position + to.rotation * (glm::inverse(from.rotation) * (at->position - from.position));
  PutDownOutcome p;
  p.atRest = end->resting;
  p.errorCm =
      100.0 * glm::distance(glm::vec2(end->position.x, end->position.z), glm::vec2(set.x, set.z));
  p.tiltDegrees = TiltDegrees(at->rotation, end->rotation);
  p.round = round;
  return p;
}

}  // namespace

Verdict JudgeRun(const std::string& interaction, const TrialSetting& setting, TableRun& run,
                 const TrialWatch& watch, engine::World& world, TrialFigures& f, double resetAt) {
  RunOutcome o;
  o.resetAt = resetAt;
  o.interaction = interaction;
  o.item = TableRunItem(interaction, setting.item);
  o.events = run.trace;
  o.opening = OpeningOf(run, world);
  f.opening = o.opening;
  if (!run.results.empty()) {
    o.handsFinished = run.results.front().ended;
    o.sequence = run.results.front().why;
  }
  o.disagreements = watch.disagreements();
  f.chatter = CountChatter(o.events);
  f.visiblePenetrationMm = watch.penetrationMm();

  const auto grasp = GraspEvent(o.events);
  if (interaction == "pinch, carry and put down" && grasp) {
    o.putDown = PutDown(run, watch, grasp->time, o.item == kBall);
    if (o.putDown) {
      f.putDownErrorCm = o.putDown->errorCm;
      f.putDownTiltDegrees = o.putDown->tiltDegrees;
    }
  }
  if (interaction == "throw") {
    ThrowOutcome t;
    if (f.thrown && run.stage() != nullptr) {
      ThrowFigures& th = *f.thrown;
      t.left = true;
      t.landed = th.landed.has_value();
      // While the glove's frames stood still the layer saw no opening: that stretch does not
      // count against the leaving.
      const double unseen =
          std::max(0.0, std::min(th.start.time, f.gapTo) - std::max(o.opening.left, f.gapFrom));
      t.leaveSeconds = th.start.time - o.opening.left - unseen;
      th.leaveSeconds = t.leaveSeconds;
      th.handVelocity =
          HandVelocityAt(run.stage()->player(), Side::kLeft, th.start.time, th.start.position);
      // An item that flew off before the hand opened was dropped, not thrown: its flight says
      // nothing of the throw, which then has no landing.
      const bool asThrown = t.leaveSeconds >= 0.0;
      const float hand = glm::length(th.handVelocity);
      if (asThrown && hand > 0.0f) th.speedRatio = glm::length(th.start.releaseVelocity) / hand;
      if (asThrown && th.landed) {
        th.reference = PlainBallisticLanding(th.start.position, th.handVelocity,
                                             engine::Physics::gravity(world), th.landed->y);
      }
      if (th.reference) {
        const glm::vec2 from(th.start.position.x, th.start.position.z);
        th.referenceDistance = glm::distance(from, glm::vec2(th.reference->x, th.reference->z));
        th.referenceErrorPercent =
            LandingErrorPercent(th.start.position, *th.reference, *th.landed);
      }
    }
    o.thrown = t;
  }
  return Judge(o);
}

}  // namespace kova_app

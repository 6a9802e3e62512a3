// The trials' figures from a run's events and a throw's start.
#include "app/trials/trials_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace kova_app {

using Kova_Interaction_Core::EEventHandType;
using Kova_Interaction_Core::EEventObjectType;
using Kova_Interaction_Core::EHandType;

// Computes a trial's figures: releases that came before a hand's opening time, the first grasp,
// quantiles, landing points, depth in a box and landing error. UnintendedReleaseTimes follows who
// holds which item and asks HandOpening::of when each hand was due to open. BallisticLanding steps
// a throw frame by frame, while PlainBallisticLanding solves the parabola directly. The functions
// share no state, so they can be called in any order, and several return nullopt or kNoFigure when
// there is no answer.
double HandOpening::of(EHandType hand) const {
  if (hand == EHandType::EHandLeft) return left;
  if (hand == EHandType::EHandRight) return right;
  return kNever;
}

namespace {

// Hand and object events keep their codes in the same integer field, so the `hand` flag must be
// tested too, or equal numbers from the two enums would be confused.
bool Is(const TableEvent& e, EEventHandType type) {
  return e.hand && e.type == int(type);
}
bool Is(const TableEvent& e, EEventObjectType type) {
  return !e.hand && e.type == int(type);
}

}  // namespace

// Expects the events in time order. If the right hand opens at 2.0 and holds an item from 1.0, a
// release by that hand at 1.5 is counted and one at 2.0 is not. An object event of the same item
// at 1.5 adds nothing more.
std::vector<double> UnintendedReleaseTimes(const std::vector<TableEvent>& events,
                                           const HandOpening& opening) {
  // The hands holding each item, and the time of the last release counted for it.
  std::map<int32_t, std::vector<EHandType>> holders;
  std::map<int32_t, double> counted;
  auto early = [&](int32_t id, double time) {
    for (EHandType h : holders[id]) {
      if (time < opening.of(h)) return true;
    }
    return false;
  };
  std::vector<double> times;
  for (const TableEvent& e : events) {
    // This reference survives the lookups in `early`, because inserting into a std::map does not
    // move its other elements.
    auto& hands = holders[e.objectId];
    if (Is(e, EEventHandType::EPinch) || Is(e, EEventHandType::ELift)) {
      // A pinch followed by a lift with the same hand is one hold, so the hand is listed once.
      if (std::find(hands.begin(), hands.end(), e.handType) == hands.end()) {
        hands.push_back(e.handType);
      }
    } else if (Is(e, EEventHandType::ERelease) || Is(e, EEventHandType::EThrow)) {
      const auto it = std::find(hands.begin(), hands.end(), e.handType);
      if (it == hands.end()) continue;
      const auto last = counted.find(e.objectId);
      // Exact equality is meant: two events merge only when they carry the identical time.
      const bool already = last != counted.end() && last->second == e.time;
      if (e.time < opening.of(e.handType) && !already) {
        times.push_back(e.time);
        counted[e.objectId] = e.time;
      }
      // The hold ends whether or not the release was counted.
      hands.erase(it);
    } else if (Is(e, EEventObjectType::EMove) || Is(e, EEventObjectType::EStatic) ||
               Is(e, EEventObjectType::ERelease)) {
      // The holders stay listed after an object event, so a later one at another time before the
      // opening is counted again.
      if (!early(e.objectId, e.time)) continue;
      const auto last = counted.find(e.objectId);
      if (last != counted.end() && last->second == e.time) continue;
      times.push_back(e.time);
      counted[e.objectId] = e.time;
    }
  }
  return times;
}

int CountUnintendedReleases(const std::vector<TableEvent>& events, const HandOpening& opening) {
  return static_cast<int>(UnintendedReleaseTimes(events, opening).size());
}

std::optional<TableEvent> GraspEvent(const std::vector<TableEvent>& events) {
  for (const TableEvent& e : events) {
    if (Is(e, EEventHandType::EPinch) || Is(e, EEventHandType::ELift) ||
        Is(e, EEventHandType::EClap) || Is(e, EEventObjectType::EPoke)) {
      return e;
    }
  }
  return std::nullopt;
}

double Quantile(std::vector<double> values, double q) {
  // NaN has no place in an ordering and would break the sort.
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
               values.end());
  if (values.empty()) return kNoFigure;
  std::sort(values.begin(), values.end());
  // The rank falls between two sorted values and is interpolated. For 1, 2, 4, 8 and q = 0.5 the
  // rank is 1.5, which gives 2 + 0.5 * 2 = 3.
  const double rank = std::clamp(q, 0.0, 1.0) * double(values.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(rank));
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (rank - double(below)) * (values[above] - values[below]);
}

std::optional<glm::vec3> BallisticLanding(const ThrowStart& s, float height, double limit) {
  glm::dvec3 x(s.position), v(s.velocity);
  glm::dvec3 direction(s.direction);
  double ySpeed = s.ySpeed;
  double accumulated = std::max(0.0, s.accumulated);
  const double dt = s.frameSeconds, h = s.fixedSeconds;
  // Written as negations so that NaN is refused too; a zero step would never end the loops.
  if (!(dt > 0.0) || !(h > 0.0)) return std::nullopt;
  const double keep = 1.0 - double(s.airFrictionRate);
  const double damping = std::exp(-std::max(0.0, double(s.drag)) * h);
  const glm::dvec3 g(s.gravity);
  for (double t = 0.0; t < limit; t += dt) {
    // The physics steps of the frame, as the engine counts them.
    accumulated += dt;
    // The slack keeps rounding from losing a step: a frame of 0.03 with steps of 0.01 must give
    // three.
    while (accumulated + 1e-9 >= h) {
      accumulated -= h;
      if (s.useGravity) v += g * h;
      v *= damping;
      const glm::dvec3 before = x;
      x += v * h;
      // Only a downward crossing lands. With before.y = 1.2, x.y = 0.9 and height 1.0, u is 0.2 /
      // 0.3, two thirds of the step.
      if (before.y > height && x.y <= height) {
        const double u = (before.y - height) / (before.y - x.y);
        return glm::vec3(before + (x - before) * u);
      }
    }
    // Then the throw integrator's frame: its air friction and its share of gravity.
    direction *= keep;
    ySpeed = (ySpeed + g.y * double(s.gravityFactor) * dt) * keep;
    // Replaces the velocity that the steps left, so their gravity and damping last only within a
    // frame. When the test fails, that velocity carries on instead.
    if (dt > 0.000001 && std::isfinite(direction.x) && std::isfinite(ySpeed) &&
        std::isfinite(direction.z)) {
      v = {direction.x, ySpeed, direction.z};
    }
  }
  return std::nullopt;
}

std::optional<glm::vec3> PlainBallisticLanding(const glm::vec3& from, const glm::vec3& velocity,
                                               const glm::vec3& g, float height) {
  // y(t) = y0 + vy t + g t^2 / 2 = height: the later root.
  const double a = 0.5 * double(g.y), b = velocity.y, c = double(from.y) - double(height);
  // With `a` negative, the root with the minus sign is the later one. For a = -5, b = 4, c = 1 the
  // discriminant is 36 and t = (-4 - 6) / -10 = 1.
  if (!(a < 0.0)) return std::nullopt;
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return std::nullopt;
  const double t = (-b - std::sqrt(disc)) / (2.0 * a);
  if (!(t >= 0.0)) return std::nullopt;
  const glm::dvec3 p = glm::dvec3(from) + glm::dvec3(velocity) * t + 0.5 * glm::dvec3(g) * t * t;
  return glm::vec3(p.x, height, p.z);
}

double DepthInBox(const glm::vec3& point, const glm::vec3& centre, const glm::quat& rotation,
                  const glm::vec3& size) {
  const glm::vec3 q = glm::inverse(rotation) * (point - centre);
  double depth = 1e9;
  // The distance to the nearest face, negative outside the box and then raised to 0. In a cube of
  // side 0.1, a point 0.02 off the centre along one axis is 0.03 deep.
  for (int i = 0; i < 3; ++i) depth = std::min(depth, double(0.5f * size[i] - std::abs(q[i])));
  return std::max(0.0, depth);
}

double LandingErrorPercent(const glm::vec3& release, const glm::vec3& ballistic,
                           const glm::vec3& landed) {
  const auto flat = [](const glm::vec3& p) { return glm::vec2(p.x, p.z); };
  const float distance = glm::distance(flat(release), flat(ballistic));
  // A throw with no horizontal length has nothing to measure the miss against. Otherwise a miss of
  // 0.1 on a throw of 2 gives 5 percent.
  if (!(distance > 0.0f)) return kNoFigure;
  return 100.0 * double(glm::distance(flat(landed), flat(ballistic))) / double(distance);
}

}  // namespace kova_app

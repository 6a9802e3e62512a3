// The finger's bend predicates on the J1-J3-J4 angle at their bounds, all strict: the pinch
// lets go above 140 degrees, the tip counts for the two-finger and flying pinches below 140,
// and the flying pinch's own flag below 125. The index finger's third joint is turned until
// the angle is exactly on the bound, or one float step either side.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "exact_measure.h"
#include "interaction_scene.h"
#include "interaction_sdk/constants/kova_angle.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;

class FingerBounds : public InteractionScene {};

TEST_F(FingerBounds, TheBendPredicatesAreStrictAtTheirAngles) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
  engine::Transform& joint3 = *index.Joint(3);
  const float release = Kova_Interaction_Const::FingerPinchReleaseAngle;
  const float fly = Kova_Interaction_Const::FingerFlyPinchAngle;
  // The angle falls as the joint bends: seek on the negated bend; `jitter` turns the joint a
  // little about its own y as well.
  auto bend = [&](float negBend, int jitter) {
    joint3.SetLocalRotation(engine::EulerToQuat({-negBend, 0.3f * float(jitter), 0.f}));
    return JointAngle(index.Joint(1)->position(), joint3.position(), index.Joint(4)->position());
  };
  const struct {
    const char* what;
    float angle;
    std::function<bool()> predicate;
    bool expected;
  } rows[] = {
      {"pinch release exactly at the angle", release, [&] { return index.IsPinchRelease(); },
       false},
      {"pinch release just above", std::nextafter(release, 180.f),
       [&] { return index.IsPinchRelease(); }, true},
      {"two-finger tip exactly at the angle", release, [&] { return index.IsPinch2Finger(); },
       false},
      {"two-finger tip just below", std::nextafter(release, 0.f),
       [&] { return index.IsPinch2Finger(); }, true},
      {"flying tip exactly at the angle", release, [&] { return index.IsFlyRunPinch(); }, false},
      {"flying tip just below", std::nextafter(release, 0.f), [&] { return index.IsFlyRunPinch(); },
       true},
      {"flying pinch exactly at its angle", fly, [&] { return index.isFlyPinch; }, false},
      {"flying pinch just below", std::nextafter(fly, 0.f), [&] { return index.isFlyPinch; }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    float negBend = row.angle - 180.f;
    int jitter = 0;
    ASSERT_TRUE(SeekExactly(row.angle, negBend, jitter, 40, bend));
    bend(negBend, jitter);
    index.OnUpdate();  // the per-frame angles, on this pose
    EXPECT_EQ(index.colliderAngle, row.angle);
    EXPECT_EQ(row.predicate(), row.expected);
  }
}

}  // namespace

// The finger's bend predicates on the J1-J3-J4 angle at their bounds, all strict: a touching
// finger pinches below 140 degrees and lets go above 140, the tip counts for the two-finger and
// flying pinches below 140,
// and the flying pinch's own flag below 125. The index finger's third joint is turned until
// the angle is exactly on the bound, or one float step either side. Likewise the tip distances:
// the two-finger pinch lets go when the thumb and index tips are more than 0.08 apart, not at
// 0.08, and the tip shapes want them less than 0.08 and 0.05 apart.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "exact_measure.h"
#include "interaction_scene.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/states/hand/kova_glove_states.h"
#include "interaction_sdk/states/object/kova_object_judgement.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;

class FingerBounds : public InteractionScene {
 protected:
  // Bends the index knuckle until the thumb and index tips are exactly `target` apart (the
  // knuckle also turned a hair sideways by the search where needed); false when no bend does.
  bool TipsApart(InteractionHandRig& r, float target) {
    Kova_Glove_Interaction_Finger& thumb = FingerOf(r, 0);
    Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
    engine::Transform& knuckle = *index.Joint(1);
    auto apart = [&](float bend, int jitter) {
      knuckle.SetLocalRotation(engine::EulerToQuat({bend, 0.001f * float(jitter), 0.f}));
      return glm::distance(thumb.GetTailPosition(), index.GetTailPosition());
    };
    // Where the distance crosses the target, and which way.
    float previous = apart(-30.f, 0), bend = 0.f;
    bool found = false, rising = true;
    for (float b = -29.95f; b <= 90.f && !found; b += 0.05f) {
      const float now = apart(b, 0);
      found = (previous < target) != (now < target);
      rising = now > previous;
      bend = b;
      previous = now;
    }
    if (!found) return false;
    float param = rising ? bend : -bend;
    int jitter = 0;
    auto measure = [&](float p, int j) { return apart(rising ? p : -p, j); };
    if (!SeekExactly(target, param, jitter, 40, measure)) return false;
    measure(param, jitter);
    return true;
  }
};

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
  // An item at the bent fingertip, for the pinch test that also wants a touch.
  bend(-40.f, 0);
  MakeItem(*world, 7, index.GetTailPosition(), glm::vec3(0.02f));
  world->RunFrames(2);
  Kova_Id_Result touched;
  auto pinches = [&] { return index.IsPinchTrigger(touched); };
  const struct {
    const char* what;
    float angle;
    std::function<bool()> predicate;
    bool expected;
  } rows[] = {
      {"pinch exactly at the angle", release, pinches, false},
      {"pinch just below", std::nextafter(release, 0.f), pinches, true},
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

TEST_F(FingerBounds, TheTwoFingerPinchLetsGoBeyond8CentimetresNotAtThem) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Glove_Interaction_Finger& thumb = FingerOf(r, 0);
  Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
  // The thumb turned in from its rest, straight along the hand.
  thumb.Joint(1)->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  auto& machine = *Kova_Glove_Interaction_State::Of(r.hand.get());
  const struct {
    const char* what;
    float distance;
    bool holds;
  } rows[] = {
      {"exactly 8 cm apart", 0.08f, true},
      {"one float step more", std::nextafter(0.08f, 1.f), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    machine.ChangeState(E_Hand_State::EPinch2);
    Kova_Glove_State_Pinch2& pinch2 = *machine.GetPinch2();
    pinch2.AddFingerCollider(&thumb);
    pinch2.AddFingerCollider(&index);
    ASSERT_TRUE(TipsApart(r, row.distance));
    pinch2.Update(0.02f);
    EXPECT_EQ(machine.mState, row.holds ? E_Hand_State::EPinch2 : E_Hand_State::ERelease);
    machine.ChangeState(E_Hand_State::ERelease);
  }
}

// The shape tests of the gesture recogniser: the two-finger pinch shape wants the thumb and a
// fingertip less than 8 cm apart, the closed thumb and index less than 5 cm; the index tip is
// bent (J1-J3-J4 under 140 degrees) throughout.
TEST_F(FingerBounds, TheTipShapesWantTheTipsStrictlyCloser) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  FingerOf(r, 0).Joint(1)->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  FingerOf(r, 1).Joint(3)->SetLocalRotation(engine::EulerToQuat({70.f, 0.f, 0.f}));
  const Kova_Object_JudgeMent& judge = *Kova_Glove_Interaction_State::Of(r.hand.get())->mJudgeMent;
  const struct {
    const char* what;
    float distance;
    std::function<bool()> shape;
    bool expected;
  } rows[] = {
      {"two-finger shape at 8 cm", 0.08f, [&] { return judge.IsGesturePinch2(); }, false},
      {"two-finger shape just inside", std::nextafter(0.08f, 0.f),
       [&] { return judge.IsGesturePinch2(); }, true},
      {"closed thumb and index at 5 cm", 0.05f,
       [&] { return judge.IsCloseThumbAndIndexCollider(); }, false},
      {"closed thumb and index just inside", std::nextafter(0.05f, 0.f),
       [&] { return judge.IsCloseThumbAndIndexCollider(); }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(TipsApart(r, row.distance));
    ASSERT_TRUE(FingerOf(r, 1).IsPinch2Finger());
    EXPECT_EQ(row.shape(), row.expected);
  }
}

}  // namespace

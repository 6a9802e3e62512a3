// The hand's clap and lift states on a simple item: how long a clap lasts and which palm keeps
// it, when a lift lets go (distance and tilt at their limits), and an item destroyed mid-hold.
// The states are entered directly on a bare hand; contacts come from the physics.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/transform.h"
#include "exact_measure.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/hand/kova_glove_property.h"
#include "interaction_sdk/states/hand/kova_glove_states.h"
#include "simple_scene.h"

namespace {

using namespace object_test;

constexpr float kFrame = 0.02f;

class SimpleHandStates : public SimpleScene {
 protected:
  void SetUp() override {
    SimpleScene::SetUp();
    AddSimpleManager();
  }

  // A bare hand whose own decision starts nothing: the test enters the states itself.
  BareHand Hand(bool left, const glm::vec3& at) {
    BareHand h = AddHand(left, at);
    auto& property = h.root->AddComponent<Kova_Glove_Property>();
    property.SetIsPinch(false);
    property.SetIsClap(false);
    property.SetIsLift(false);
    return h;
  }
  // A simple cube that stays where it is put.
  Simple Still(int32_t id, const glm::vec3& at) {
    Simple s = AddSimple(id, at);
    s.body->SetIsKinematic(true);
    return s;
  }
  static Kova_Glove_Interaction_State& Machine(const BareHand& h) {
    return *Kova_Glove_Interaction_State::Of(h.hand);
  }
  // Entering a state ends the one running, and the clap's end forgets its item: the item is
  // given after the change.
  void Clap(const BareHand& h, const Simple& s) {
    Machine(h).ChangeState(E_Hand_State::EClap);
    Machine(h).GetClap()->objectId = s.item->idObject;
  }
  void Lift(const BareHand& h, const Simple& s) {
    Machine(h).GetLift()->objectId = s.item->idObject;
    Machine(h).ChangeState(E_Hand_State::ELift);
  }
  // Seconds until the hand leaves `state`, or -1 when it is still in it after `limit`.
  double Lasts(const BareHand& h, E_Hand_State state, double limit = 2.0) {
    const double start = world.time().sinceStart();
    while (Machine(h).mState == state) {
      if (world.time().sinceStart() - start > limit) return -1.0;
      world.Frame();
    }
    return world.time().sinceStart() - start;
  }
};

TEST_F(SimpleHandStates, AClapLastsItsTimeAndThenAsLongAsThatHandsPalmTouchesTheItem) {
  world.SetFixedFrameTime(kFrame);
  const glm::vec3 at{0.f, 0.5f, 0.f}, away{0.f, 0.5f, 1.f};
  const struct {
    const char* what;
    bool left;              // the clapping hand
    bool touched;           // its palm on the item
    bool otherHandTouches;  // the other hand's palm on the item
    bool destroyed;         // the item is destroyed once the clap began
    bool stays;
  } cases[] = {
      {"left hand, nothing touches", true, false, false, false, false},
      {"left palm on it", true, true, false, false, true},
      {"right palm on it", false, true, false, false, true},
      {"only the other hand's palm on it", true, false, true, false, false},
      {"right hand, only the left palm on it", false, false, true, false, false},
      {"the item destroyed under the palm", true, true, false, true, false},
  };
  int32_t id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 own = c.touched ? at : away;
    const glm::vec3 other = c.otherHandTouches ? at : away + glm::vec3(0.5f, 0.f, 0.f);
    BareHand hand = Hand(c.left, own);
    BareHand otherHand = Hand(!c.left, other);
    Simple item = Still(++id, at);
    world.RunFrames(3);  // the palms' contacts reach the item
    Clap(hand, item);
    if (c.destroyed) world.Destroy(item.item->gameObject());
    const double lasted = Lasts(hand, E_Hand_State::EClap);
    if (c.stays) {
      EXPECT_LT(lasted, 0.0) << "the clap ended after " << lasted << " s";
    } else {
      EXPECT_GE(lasted, Kova_Interaction_Const::Clapcd - 1e-4);
      EXPECT_LT(lasted, Kova_Interaction_Const::Clapcd + 2 * kFrame);
      EXPECT_EQ(Machine(hand).mState, E_Hand_State::ERelease);
    }
    world.Destroy(*hand.root);
    world.Destroy(*otherHand.root);
    if (!c.destroyed) world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

TEST_F(SimpleHandStates, AReenteredClapRestartsItsTime) {
  world.SetFixedFrameTime(kFrame);
  BareHand hand = Hand(true, {0.f, 0.5f, 1.f});
  Simple item = Still(5, {0.f, 0.5f, 0.f});
  world.RunFrames(3);
  Clap(hand, item);
  world.RunFrames(20);  // 0.4 s of the 0.6
  ASSERT_EQ(Machine(hand).mState, E_Hand_State::EClap);
  Clap(hand, item);
  const double lasted = Lasts(hand, E_Hand_State::EClap);
  EXPECT_GE(lasted, Kova_Interaction_Const::Clapcd - 1e-4);
}

// Turns the hand so that its palm faces up, tipped by `tilt` degrees as the layer measures it
// (the palm's down direction against scene up): exactly when `exact`.
void TipPalm(engine::Transform& hand, const engine::Transform& palm, float tilt,
             bool exact = false) {
  // Turns about scene up leave the tilt as it is but round it differently.
  auto tip = [&](float z, int turn) {
    hand.SetRotation(engine::EulerToQuat({180.f, float(turn), z}));
    return AngleBetween({0.f, 1.f, 0.f}, -palm.up());
  };
  float z = tilt;
  int turn = 0;
  if (exact) {
    ASSERT_TRUE(interaction_test::SeekExactly(tilt, z, turn, 360, tip)) << tilt;
  }
  tip(z, turn);
}

TEST_F(SimpleHandStates, ALiftLetsGoBeyondItsDistanceOrTiltNotAtThem) {
  world.SetFixedFrameTime(kFrame);
  const float limit = Kova_Interaction_Const::liftChangeMoveDistance;
  const struct {
    const char* what;
    float distance;  // item from the palm along x (m)
    float tilt;      // palm from facing up (degrees)
    bool left;
    bool atLimit;  // the tilt measured exactly
    bool holds;
  } cases[] = {
      {"level and close", 0.05f, 0.f, true, true, true},
      {"exactly at the distance", limit, 10.f, true, false, true},
      {"just beyond the distance", std::nextafter(limit, 1.f), 10.f, true, false, false},
      {"tipped exactly to the limit", 0.05f, 40.f, true, true, true},
      {"tipped just beyond the limit", 0.05f, 40.001f, true, false, false},
      {"right hand tipped exactly to the limit", 0.05f, 40.f, false, true, true},
      {"right hand tipped well beyond", 0.05f, 60.f, false, false, false},
  };
  int32_t id = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 palmAt{0.f, 0.5f, 0.f};
    BareHand hand = Hand(c.left, palmAt);
    TipPalm(hand.root->transform(), hand.palm->transform(), c.tilt, c.atLimit);
    Simple item = Still(++id, palmAt + glm::vec3(c.distance, 0.f, 0.f));
    ASSERT_EQ(glm::distance(hand.palm->transform().position(), item.item->transform().position()),
              c.distance);
    Lift(hand, item);
    world.RunFrames(3);
    EXPECT_EQ(Machine(hand).mState, c.holds ? E_Hand_State::ELift : E_Hand_State::ERelease);
    world.Destroy(*hand.root);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

TEST_F(SimpleHandStates, ALiftedItemDestroyedLetsTheHandGo) {
  world.SetFixedFrameTime(kFrame);
  BareHand hand = Hand(true, {0.f, 0.5f, 0.f});
  TipPalm(hand.root->transform(), hand.palm->transform(), 10.f);
  Simple item = Still(5, {0.f, 0.52f, 0.f});
  Lift(hand, item);
  world.RunFrames(3);
  ASSERT_EQ(Machine(hand).mState, E_Hand_State::ELift);
  world.Destroy(item.item->gameObject());
  world.RunFrames(3);
  EXPECT_EQ(Machine(hand).mState, E_Hand_State::ERelease);
}

}  // namespace

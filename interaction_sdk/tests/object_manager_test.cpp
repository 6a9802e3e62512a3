// The full-object manager and the object states it drives, through the internal bus, with the
// contacts coming from the physics: put down, throw, hand-over, registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "interaction_sdk/states/object/kova_object_state_clap.h"
#include "interaction_sdk/states/object/kova_object_state_fly_lift.h"
#include "interaction_sdk/states/object/kova_object_state_pinch.h"
#include "interaction_sdk/states/object/kova_object_state_static.h"
#include "object_scene.h"

namespace {

using namespace object_test;
using ::testing::ElementsAre;

// Drives a physics-backed cube through pinch, release, throw, hand-over and clap, and checks both
// the state it lands in and the events sent out. Pinch and Unpinch dispatch on the internal bus,
// and the cube's state can be read straight after them. Contacts come from the physics instead, so
// frames have to run after a hand or cube is placed and before anything that depends on touching.
// Tests clear the recorded events at a chosen moment, and the exact list compared later covers
// everything sent since. The later tests cover the registry, the lift rotation and the search for
// hands.
class ObjectManager : public ObjectScene {
 protected:
  // A cube resting on the table, then pinched by `hand` held just above it.
  Item RestingCube(int32_t id) {
    // The table's surface is at y = 0 and the cube's edge is 0.05, so a centre at 0.025 starts it
    // exactly in contact. The 20 frames (0.4 s) let the contact be reported and the state settle.
    // Call this once per test, as each call adds another table.
    AddTable();
    Item cube = AddItem(id, {0.f, 0.025f, 0.f});
    world.RunFrames(20);
    EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
    EXPECT_TRUE(cube.item->isTouchPlane);
    return cube;
  }
};

TEST_F(ObjectManager, PutDownOnThePlaneRestoresPickUpHeightAndRotation) {
  Item cube = RestingCube(1);
  const float restHeight = cube.item->transform().position().y;
  const glm::quat restRotation = cube.item->transform().rotation();
  // The palm box is 0.02 thick, so at 0.06 its underside is at 0.05, level with the top of the
  // cube. The 0.12 cover box reaches down to y = 0 and encloses the cube.
  BareHand hand = AddHand(true, {0.f, 0.06f, 0.f});
  world.Frame();
  // Cleared before the pinch, so the exact list at the end also shows that pinching and carrying
  // send no events of their own.
  events.clear();

  Pinch(hand, 1);
  ASSERT_EQ(cube.item->state, E_Object_State::EPinch);
  EXPECT_TRUE(cube.body->isKinematic());
  // Carry it up, turned, and across; then lower it until its trigger touches the table again,
  // a little tilted and pressed 3 mm into the surface.
  hand.root->transform().SetPosition({0.2f, 0.3f, 0.1f});
  // A turn about y alone leaves the cube straight below the palm, which is why x can be checked to
  // 0.1 mm here.
  hand.root->transform().SetRotation(engine::EulerToQuat({0.f, 40.f, 0.f}));
  world.RunFrames(5);
  EXPECT_NEAR(cube.item->transform().position().x, 0.2f, 1e-4f) << "the cube rides in the palm";
  EXPECT_FALSE(cube.item->isTouchPlane);
  // The cube's centre hangs 0.06 - 0.025 = 0.035 below the hand, so a hand at 0.057 brings it to
  // about 0.022, 3 mm under its resting height.
  hand.root->transform().SetPosition({0.3f, 0.06f - 0.003f, 0.1f});
  hand.root->transform().SetRotation(engine::EulerToQuat({5.f, 40.f, 0.f}));
  world.RunFrames(3);
  ASSERT_TRUE(cube.item->isTouchPlane);

  Unpinch(hand, 1);
  EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
  // Leaving the cube at its pressed-in height would miss by about 3 mm, thirty times the
  // tolerance.
  EXPECT_NEAR(cube.item->transform().position().y, restHeight, 1e-4f);
  // The 5 degree tilt swings the cube sideways by about 0.035 * sin 5 = 0.003, hence the wider
  // tolerance.
  EXPECT_NEAR(cube.item->transform().position().x, 0.3f, 5e-3f) << "put down where it was carried";
  // The absolute value is needed because q and -q are the same rotation. The 40 degree turn is
  // undone as well as the tilt: keeping it would give cos 20 = 0.94.
  EXPECT_NEAR(std::abs(glm::dot(cube.item->transform().rotation(), restRotation)), 1.f, 1e-5f);
  EXPECT_EQ(cube.item->transform().parent(), &manager->transform());
  // The order matters: the object's event comes before the hand's.
  EXPECT_THAT(events, ElementsAre(ObjectEvent(EEventObjectType::EStatic, 1, EHandType::EHandLeft),
                                  HandEvent(EEventHandType::ERelease, 1, EHandType::EHandLeft)));
}

TEST_F(ObjectManager, ReleaseInTheAirThrowsTheObject) {
  Item cube = RestingCube(2);
  BareHand hand = AddHand(false, {0.f, 0.06f, 0.f});
  world.Frame();
  Pinch(hand, 2);
  // Well clear of the table, so the release finds no plane contact and must end in a move instead
  // of a put down. The frames that follow also give the cube positions to record.
  hand.root->transform().SetPosition({0.f, 0.5f, 0.f});
  world.RunFrames(3);
  events.clear();

  Unpinch(hand, 2);
  EXPECT_EQ(cube.item->state, E_Object_State::EMove);
  EXPECT_EQ(cube.machine()->GetMoveType(), KovaObjectMoveType::EThrowMove);
  EXPECT_TRUE(cube.item->mQueuePositionRecord.empty()) << "the throw used the records up";
  EXPECT_THAT(events, ElementsAre(ObjectEvent(EEventObjectType::EMove, 2, EHandType::EHandRight),
                                  HandEvent(EEventHandType::EThrow, 2, EHandType::EHandRight)));
  // It falls back onto the table and comes to rest there, not through it.
  world.RunFrames(100);
  EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
  // A resting cube has its centre at 0.025, so 0.02 tolerates a slight sink but fails if the cube
  // went through the table.
  EXPECT_GT(cube.item->transform().position().y, 0.02f);
}

TEST_F(ObjectManager, HandOverKeepsTheObjectInTheOtherPalm) {
  Item cube = RestingCube(3);
  BareHand left = AddHand(true, {0.f, 0.06f, 0.f});
  // 2 cm to the side of the left hand, so the cover boxes of both hands still enclose the cube.
  BareHand right = AddHand(false, {0.f, 0.06f, 0.02f});
  world.Frame();
  Pinch(left, 3);
  world.Frame();
  // Taken after a frame in the left palm, so any shift measured later comes from the second hand.
  const glm::vec3 held = cube.item->transform().position();
  Pinch(right, 3);
  auto* pinch = cube.machine()->GetPinchState();
  ASSERT_EQ(pinch->mPinchType, Kova_Object_Pinch_Type::EDouble);
  world.RunFrames(2);  // the right hand collider reports the cube
  EXPECT_NEAR(glm::distance(cube.item->transform().position(), held), 0.f, 1e-5f)
      << "the second hand takes the cube where it is";
  events.clear();

  // With the right hand still holding, this release changes the owner only: the state stays
  // pinched and the parent becomes the right palm.
  Unpinch(left, 3);
  EXPECT_EQ(cube.item->state, E_Object_State::EPinch);
  EXPECT_EQ(pinch->mPinchType, Kova_Object_Pinch_Type::ERight);
  EXPECT_EQ(cube.item->transform().parent(), &right.palm->transform());
  EXPECT_TRUE(events.empty()) << "no throw, no put down";
  const glm::vec3 before = cube.item->transform().position();
  // Only the height changes, by 0.3 - 0.06 = 0.24, so the cube must move by exactly that. Snapping
  // to a new place in the palm would add an offset.
  right.root->transform().SetPosition({0.f, 0.3f, 0.02f});
  world.RunFrames(2);
  const glm::vec3 moved = cube.item->transform().position() - before;
  EXPECT_NEAR(glm::distance(moved, glm::vec3(0.f, 0.24f, 0.f)), 0.f, 1e-4f)
      << "the cube follows the right palm without a jump";
}

// One call of CancelPinchHand: the pinch type before it, the side letting go, then the expected
// return value and the expected value of the by-reference flag.
struct CancelCase {
  const char* name;
  Kova_Object_Pinch_Type pinched;
  EHandType releasing;
  bool freed;
  bool other;
};

// The scene has no hands at all, so even a double pinch finds nobody else holding the cube and
// ends as freed with type ENone.
TEST_F(ObjectManager, CancelPinchHandWithoutTheOtherHandHolding) {
  Item cube = RestingCube(5);
  auto* pinch = cube.machine()->GetPinchState();
  const CancelCase cases[] = {
      {"own hand lets go", Kova_Object_Pinch_Type::ELeft, EHandType::EHandLeft, true, false},
      {"the other hand lets go", Kova_Object_Pinch_Type::ELeft, EHandType::EHandRight, true, true},
      {"double, the other hand gone", Kova_Object_Pinch_Type::EDouble, EHandType::EHandLeft, true,
       true},
      {"double, no side", Kova_Object_Pinch_Type::EDouble, EHandType::ENone, true, true},
  };
  for (const CancelCase& c : cases) {
    pinch->mPinchType = c.pinched;
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched
    // fails.
    bool other = !c.other;
    EXPECT_EQ(pinch->CancelPinchHand(c.releasing, other), c.freed) << c.name;
    EXPECT_EQ(other, c.other) << c.name;
    EXPECT_EQ(pinch->mPinchType, Kova_Object_Pinch_Type::ENone) << c.name;
  }
}

TEST_F(ObjectManager, DisableEmptiesTheRegistryAndOnlyLaterEnabledItemsReturn) {
  Item a = AddItem(7, {0.f, 1.f, 0.f});
  Item b = AddItem(8, {1.f, 1.f, 0.f});
  ASSERT_EQ(manager->GetItemById(7), a.item);
  manager->SetEnabled(false);
  EXPECT_TRUE(manager->GetItems().empty());
  // The registry comes back empty: item 7 is still enabled but is not collected again, and looking
  // it up gives null.
  manager->SetEnabled(true);
  // An item registers when it is enabled, so switching it off and on puts it back under its id.
  // AddItem depends on the same behaviour to change ids.
  b.item->SetEnabled(false);
  b.item->SetEnabled(true);
  EXPECT_EQ(manager->GetItemById(7), nullptr);
  EXPECT_EQ(manager->GetItemById(8), b.item);
}

TEST_F(ObjectManager, StaticChangeToItselfOnlyWhenForced) {
  Item cube = RestingCube(9);
  auto* rest = cube.machine()->GetStaticState();
  // A marker far from the cube. No frame runs before the checks, so only ChangeState can overwrite
  // it.
  rest->prePosition = glm::vec3(9.f);
  cube.machine()->ChangeState(E_Object_State::EStatic, false);
  EXPECT_EQ(rest->prePosition, glm::vec3(9.f)) << "no end hook ran";
  cube.machine()->ChangeState(E_Object_State::EStatic, true);
  EXPECT_EQ(rest->prePosition, cube.item->transform().position()) << "ended and restarted";
}

struct RotationCase {
  const char* name;
  glm::vec3 objectEuler;
  Kova_Object_State_Fly_Lift::ELift_Director expected;
};

// The palm is never turned, so its up stays the world's y, and no frame is needed because Rotation
// works on the transforms alone.
TEST(FlyLiftRotation, PicksTheAxisClosestToThePalmUp) {
  engine::World world;
  engine::GameObject& palm = world.CreateObject("Palm");
  engine::GameObject& object = world.CreateObject("Object");
  using D = Kova_Object_State_Fly_Lift::ELift_Director;
  const RotationCase cases[] = {
      {"upright", {0.f, 0.f, 0.f}, D::Y},
      {"upside down", {180.f, 0.f, 0.f}, D::YContrary},
      // Turned 90 degrees about z, the object's right points along the palm's up.
      {"right axis up", {0.f, 0.f, 90.f}, D::X},
      {"forward axis up", {-90.f, 0.f, 0.f}, D::Z},
  };
  for (const RotationCase& c : cases) {
    object.transform().SetRotation(engine::EulerToQuat(c.objectEuler));
    glm::quat q;
    EXPECT_EQ(Kova_Object_State_Fly_Lift::Rotation(palm.transform(), object.transform(), q),
              c.expected)
        << c.name;
    // The absolute value accepts q and -q, which describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, object.transform().rotation())), 1.f, 1e-5f)
        << c.name << ": already aligned, nothing turns";
  }
  // At 30 degrees about z the object's up still has cos 30 = 0.87 along the palm's up, against sin
  // 30 = 0.5 for its right axis, so Y wins.
  object.transform().SetRotation(engine::EulerToQuat({0.f, 0.f, 30.f}));
  glm::quat q;
  EXPECT_EQ(Kova_Object_State_Fly_Lift::Rotation(palm.transform(), object.transform(), q), D::Y);
  EXPECT_NEAR(glm::dot(q * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1.f, 1e-5f)
      << "a tilted object is turned upright onto the palm";
}

}  // namespace

namespace {

using namespace object_test;

TEST_F(ObjectManager, InteractionManagerFindsTheLastHandOfEachSideBelowIt) {
  BareHand first = AddHand(true, {0.f, 1.f, 0.f});
  BareHand second = AddHand(true, {0.f, 1.f, 0.f});
  BareHand right = AddHand(false, {0.f, 1.f, 0.f});
  // Parented in this order, the second left hand comes after the first below the manager, and it
  // is the one expected to be kept.
  for (BareHand* h : {&first, &second, &right}) {
    h->root->transform().SetParent(&interaction->transform());
  }
  world.Frame();
  EXPECT_EQ(interaction->mLeftGlove.get(), second.hand);
  EXPECT_EQ(interaction->mRightGlove.get(), right.hand);
}

TEST_F(ObjectManager, InteractionManagerFindsHandsThatArriveOrWakeLater) {
  // The search looks again only when the hierarchy changes: a hand moved below the manager,
  // or one below it enabled, frames after the last look, is still found.
  BareHand left = AddHand(true, {0.f, 1.f, 0.f});
  BareHand right = AddHand(false, {0.f, 1.f, 0.f});
  right.root->transform().SetParent(&interaction->transform());
  // Each hand is missing for its own reason: the right one is below the manager but disabled, the
  // left one is enabled but not below it.
  right.hand->SetEnabled(false);
  world.RunFrames(3);
  EXPECT_EQ(interaction->mLeftGlove.get(), nullptr);
  EXPECT_EQ(interaction->mRightGlove.get(), nullptr);
  left.root->transform().SetParent(&interaction->transform());
  world.Frame();
  EXPECT_EQ(interaction->mLeftGlove.get(), left.hand);
  EXPECT_EQ(interaction->mRightGlove.get(), nullptr);
  // Frames without any change, so the right hand can only be found because enabling it starts a
  // new search.
  world.RunFrames(2);
  right.hand->SetEnabled(true);
  world.Frame();
  EXPECT_EQ(interaction->mRightGlove.get(), right.hand);
}

}  // namespace

namespace {

using namespace object_test;

TEST_F(ObjectManager, ClapLastsAtLeastItsTimeEvenWithoutContacts) {
  Item cube = RestingCube(11);
  BareHand hand = AddHand(false, {0.5f, 0.5f, 0.5f});  // far away: nothing of it touches the cube
  world.Frame();
  auto* clap = cube.machine()->GetClapState();
  // The side and the hand are filled in directly, because a hand this far away makes no contact
  // with the cube.
  clap->handType = Kova_Object_State_Clap::Kova_Object_Clap_Type::ERight;
  clap->hand = hand.hand;
  Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageObjectchangeClap,
                                                          11, hand.hand);
  ASSERT_EQ(cube.item->state, E_Object_State::EClap);
  events.clear();
  EXPECT_FALSE(clap->IsRealese(0.5f)) << "0.5 s is shorter than the clap";
  EXPECT_EQ(cube.item->state, E_Object_State::EClap);
  // 0.11 alone is shorter than the 0.5 just refused, so the times add up across calls, here to
  // 0.61. The call that returns true also does the release: it changes the state, clears the side
  // and sends the events.
  EXPECT_TRUE(clap->IsRealese(0.11f));
  EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
  EXPECT_EQ(clap->handType, Kova_Object_State_Clap::Kova_Object_Clap_Type::ENone);
  // Both events still name the right hand, although the state's own side is already back to ENone.
  EXPECT_THAT(events, ElementsAre(ObjectEvent(EEventObjectType::EStatic, 11, EHandType::EHandRight),
                                  HandEvent(EEventHandType::ERelease, 11, EHandType::EHandRight)));
}

}  // namespace

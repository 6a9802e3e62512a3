// The hand decision on the glove-driven hand: curls from the simulated glove, contacts from the
// physics, interactions started and ended through the messages, traced on the application bus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "event_trace.h"
#include "exact_measure.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/hand/kova_glove_property.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::EventTrace;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

// Shared by the tests that watch decisions on the bus: the hand rig provides contacts, Machine
// shows the resulting state, and the trace shows which events were announced and in what order.
class HandDecision : public ManagedInteractionScene {
 protected:
  void SetUp() override {
    // The base has to set up first, because Listen subscribes on the interaction manager that is
    // current at that moment.
    ManagedInteractionScene::SetUp();
    trace.Listen();
  }

  // A pinchable cube of edge `size` at `at`.
  TestItem Cube(int32_t id, const glm::vec3& at, float size) {
    TestItem t = MakeItem(*world, id, at, glm::vec3(size));
    t.object->AddComponent<Kova_Object_Property>();
    return t;
  }
  // The result is dereferenced unchecked, so the rig must already have been given its hand by
  // AddHand.
  Kova_Glove_Interaction_State& Machine(InteractionHandRig& r) {
    return *Kova_Glove_Interaction_State::Of(r.hand.get());
  }

  EventTrace trace;
};

// Closes the left hand with `curls` around a 3 cm cube held between the thumb, index and
// middle fingertips, and lets the hand decide for a few frames.
struct Grasp {
  // Points at the fixture's rig without owning it, so a Grasp is of use only within its test.
  InteractionHandRig* rig;
  TestItem cube;
};

// Curls run from the thumb outwards, 0 for open and 1 for closed. On a resting cube, index and
// middle at 0.85 lead to the one-hand pinch EPinch, while fully closed they lead to the two-finger
// pinch EPinch2.
constexpr std::array<float, 5> kThreeFingerPinch{1.f, 0.85f, 0.85f, 0.f, 0.f};
constexpr std::array<float, 5> kTipPinch{1.f, 1.f, 1.f, 0.f, 0.f};
constexpr std::array<float, 5> kFist{1.f, 1.f, 1.f, 1.f, 1.f};

class HandGrasp : public HandDecision {
 protected:
  // The fingers are curled first, since the cube's place is the mean of the three closed
  // fingertips and is unknown before. A ban on pinching is set before the cube exists, so that no
  // frame can pinch it too early.
  Grasp Close(const std::array<float, 5>& curls, bool allowPinch = true) {
    Connect();
    InteractionHandRig& r = AddHand(Hand::LEFT);
    if (!allowPinch) r.hand->gameObject().AddComponent<Kova_Glove_Property>().SetIsPinch(false);
    Curl(Hand::LEFT, curls);
    const glm::vec3 at = (TipPosition(r, 0) + TipPosition(r, 1) + TipPosition(r, 2)) / 3.f;
    TestItem cube = Cube(1, at, 0.03f);
    world->RunFrames(3);
    return {&r, cube};
  }
  E_Hand_State HandState(const Grasp& g) { return Machine(*g.rig).mState; }
};

// Follows one pinch from grasp to throw. The object's event comes before the hand's both times,
// and the trace is compared as a whole, so an extra or repeated event fails the test.
TEST_F(HandGrasp, ThumbIndexAndMiddlePinchTheCubeIntoThePalm) {
  Grasp g = Close(kThreeFingerPinch);
  EXPECT_EQ(HandState(g), E_Hand_State::EPinch);
  EXPECT_EQ(g.rig->hand->mCurrentState, E_Hand_State::EPinch);
  EXPECT_EQ(g.rig->hand->PinchObjectId(), 1);
  EXPECT_EQ(g.cube.item->state, E_Object_State::EPinch);
  EXPECT_EQ(g.cube.object->transform().parent(), &g.rig->palm->transform());
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EPinch, 1, EHandType::EHandLeft),
                          HandEvent(EEventHandType::EPinch, 1, EHandType::EHandLeft)));
  EXPECT_EQ(g.rig->hand->GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::ENone);

  // Opening the thumb and the middle finger in the air lets the cube fly, although the index
  // stays closed.
  trace.events.clear();
  // No frames are run after this call, so the checks below rely on Curl advancing the world
  // itself. The release ends in EMove and a throw event, not in a plain ERelease.
  Curl(Hand::LEFT, {0.f, 0.85f, 0.f, 0.f, 0.f});
  EXPECT_EQ(HandState(g), E_Hand_State::ERelease);
  EXPECT_EQ(g.rig->hand->mPinchObjectId, -1);
  EXPECT_EQ(g.cube.item->state, E_Object_State::EMove);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EMove, 1, EHandType::EHandLeft),
                          HandEvent(EEventHandType::EThrow, 1, EHandType::EHandLeft)));
}

// This pinch starts with the hand's event alone, unlike EPinch, but ends with the same pair of
// events as EPinch does.
TEST_F(HandGrasp, TipsAloneMakeATwoFingerPinchThatEndsWhenTheTipsPart) {
  Grasp g = Close(kTipPinch);
  ASSERT_EQ(HandState(g), E_Hand_State::EPinch2);
  EXPECT_EQ(g.cube.item->state, E_Object_State::EPinch);
  EXPECT_THAT(trace.events,
              ElementsAre(HandEvent(EEventHandType::EPinch, 1, EHandType::EHandLeft)));
  auto* pinch2 = Machine(*g.rig).GetPinch2();
  EXPECT_EQ(pinch2->fingerColliders.size(), 2u);
  const float apart =
      glm::distance(FingerOf(*g.rig, 0).GetTailPosition(), FingerOf(*g.rig, 1).GetTailPosition());
  EXPECT_LE(apart, 0.08f);

  trace.events.clear();
  // Opens only the index, while the middle finger stays closed on the thumb. That still ends the
  // pinch, because the gap between thumb and index grows past 0.08.
  Curl(Hand::LEFT, {1.f, 0.f, 1.f, 0.f, 0.f});
  EXPECT_GT(
      glm::distance(FingerOf(*g.rig, 0).GetTailPosition(), FingerOf(*g.rig, 1).GetTailPosition()),
      0.08f);
  EXPECT_EQ(HandState(g), E_Hand_State::ERelease);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EMove, 1, EHandType::EHandLeft),
                          HandEvent(EEventHandType::EThrow, 1, EHandType::EHandLeft)));
}

// These curls differ from kTipPinch only in the ring and little fingers, and the cube is placed by
// the same rule. Closing those two makes the hand an EFist, and the cube between the fingertips is
// then left alone.
TEST_F(HandGrasp, AFistPinchesNothing) {
  Grasp g = Close(kFist);
  EXPECT_EQ(g.rig->hand->GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::EFist);
  EXPECT_EQ(HandState(g), E_Hand_State::ERelease);
  EXPECT_EQ(g.cube.item->state, E_Object_State::EStatic);
  EXPECT_TRUE(trace.events.empty());
}

// Uses the curls that pinch in the first test, so the property is the only difference. It has to
// stop both kinds of pinch: if it barred only EPinch, the same tips could still take the cube as
// EPinch2.
TEST_F(HandGrasp, TheHandsPropertyCanForbidPinching) {
  Grasp g = Close(kThreeFingerPinch, false);
  EXPECT_EQ(HandState(g), E_Hand_State::ERelease);
  EXPECT_TRUE(trace.events.empty());
}

}  // namespace

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

// Takes a lift from the start to its end by rotation alone; the fingers are not moved. Unlike a
// pinch, it ends with the hand event ERelease and not EThrow, although the box goes to EMove in
// both cases.
TEST_F(HandDecision, FlatUpturnedHandLiftsTheBoxAndTippingItOverLetsGo) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  // Palm up, 10 degrees off: a perfectly level palm does not count as lifting.
  r.model.root->transform().SetRotation(engine::EulerToQuat({0.f, 0.f, 170.f}));
  // The open hand as built, no glove frame sent, standing two engine frames.
  world->RunFrames(2);
  // Asserted first because the rest of the test is about a flat hand; if this failed, a missing
  // lift would say nothing about the box.
  ASSERT_EQ(r.hand->GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::EHandPlane);
  // A flat box lying on the palm and on the index and middle fingers.
  const glm::vec3 palm = r.palm->OwnCollider()->bounds().center;
  const glm::vec3 finger = r.Collider(1, 2)->OwnCollider()->bounds().center;
  // With the box centred halfway between palm and finger, it reaches 0.04 past both centres. If
  // they are 0.10 apart, for example, the box is 0.18 long.
  const float length = std::abs(finger.z - palm.z) + 0.08f;
  // Built with size 0 and given its real size on the next line, before any frame runs. At a height
  // of 0.034 and a centre 0.01 above the palm's, its underside lies 0.007 below the palm
  // collider's centre, so the two overlap from the start.
  TestItem box = Cube(5, {palm.x, palm.y + 0.01f, 0.5f * (palm.z + finger.z)}, 0.f);
  box.object->GetComponent<engine::BoxCollider>()->SetSize({0.09f, 0.034f, length});
  world->RunFrames(3);
  EXPECT_EQ(Machine(r).mState, E_Hand_State::ELift);
  EXPECT_EQ(box.item->state, E_Object_State::EFlyLift);
  EXPECT_EQ(box.object->transform().parent(), &r.palm->transform());
  EXPECT_EQ(r.hand->LiftObjectId(), 5);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::ELift, 5, EHandType::EHandLeft),
                          HandEvent(EEventHandType::ELift, 5, EHandType::EHandLeft)));

  trace.events.clear();
  // A roll of 180 degrees is palm up, so this goes from 10 to 60 degrees off. The box leaves the
  // palm and becomes a child of the manager's transform again.
  r.model.root->transform().SetRotation(engine::EulerToQuat({0.f, 0.f, 120.f}));
  world->RunFrames(2);
  EXPECT_EQ(Machine(r).mState, E_Hand_State::ERelease);
  EXPECT_EQ(box.item->state, E_Object_State::EMove);
  EXPECT_EQ(box.object->transform().parent(), &manager->transform());
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EMove, 5, EHandType::EHandLeft),
                          HandEvent(EEventHandType::ERelease, 5, EHandType::EHandLeft)));
}

// The button first stands 0.2 above the finger, so its arrival is a fresh contact. Three frames
// pass with the fingertip inside, and the single EPoke in the trace shows that staying there does
// not press again. Pressing and leaving announce object events only, with none for the hand.
TEST_F(HandDecision, FingertipInAButtonPressesItOnceAndLeavingReleasesIt) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Curl(Hand::LEFT, {0.f, 0.f, 0.f, 0.f, 0.f});
  const glm::vec3 tip = TipPosition(r, 1);
  TestItem button = MakeItem(*world, 9, tip + glm::vec3(0.f, 0.2f, 0.f), glm::vec3(0.02f));
  button.item->mObjectType = EObject_Type::EButton;
  world->RunFrames(2);
  trace.events.clear();
  button.object->transform().SetPosition(tip);
  world->RunFrames(3);
  EXPECT_EQ(button.item->state, E_Object_State::EPoke);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EPoke, 9, EHandType::EHandLeft)));
  trace.events.clear();
  button.object->transform().SetPosition(tip + glm::vec3(0.f, 0.2f, 0.f));
  world->RunFrames(2);
  EXPECT_EQ(button.item->state, E_Object_State::EStatic);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EStatic, 9, EHandType::EHandLeft)));
}

}  // namespace

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

// Checks that a clap is held for a set time, whether or not the hand still touches the object.
TEST_F(HandDecision, PalmSlapsACubeAndTheClapLastsItsTime) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  // Palm down, 10 degrees off: a perfectly level palm does not count as facing down.
  r.model.root->transform().SetRotation(engine::EulerToQuat({10.f, 0.f, 0.f}));
  // The open hand as built, no glove frame sent, standing two engine frames.
  world->RunFrames(2);
  const engine::Bounds palm = r.palm->OwnCollider()->bounds();
  // A cube just under the palm pad, pressed 3 mm into it.
  const glm::vec3 at = palm.center - glm::vec3(0.f, palm.extents.y + 0.015f - 0.003f, 0.f);
  // Starts 0.3 below its target and stands there for two frames, so the contact begins only when
  // it is moved up. The target lies 0.012 under the pad's lower face: half the cube's edge, 0.015,
  // less the 0.003 of overlap.
  TestItem cube = Cube(3, at + glm::vec3(0.f, -0.3f, 0.f), 0.03f);
  world->RunFrames(2);
  cube.object->transform().SetPosition(at);
  bool clapped = false;
  // Stops at the first frame that shows the clap, so the start time taken below is that frame's
  // time and not a later one.
  for (int frame = 0; frame < 5 && !clapped; ++frame) {
    world->Frame();
    clapped = Machine(r).mState == E_Hand_State::EClap;
  }
  ASSERT_TRUE(clapped);
  const double start = world->time().sinceStart();
  EXPECT_EQ(cube.item->state, E_Object_State::EClap);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EClap, 3, EHandType::EHandLeft),
                          HandEvent(EEventHandType::EClap, 3, EHandType::EHandLeft)));

  // The hand leaves the cube at once; the clap still lasts Clapcd.
  trace.events.clear();
  // From here on contact can no longer keep the clap alive. The limit of 2.0 s in the loop ends
  // the test with a failure if the clap never stops.
  cube.object->transform().SetPosition(at + glm::vec3(0.f, -0.3f, 0.f));
  while (Machine(r).mState == E_Hand_State::EClap && world->time().sinceStart() - start < 2.0) {
    world->Frame();
  }
  const double lasted = world->time().sinceStart() - start;
  // The lower bound allows for rounding; the upper one leaves room for the clap to end on the
  // first frame after its time has run out.
  EXPECT_GE(lasted, Kova_Interaction_Const::Clapcd - 1e-4);
  EXPECT_LT(lasted, Kova_Interaction_Const::Clapcd + 0.05);
  EXPECT_EQ(Machine(r).mState, E_Hand_State::ERelease);
  EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EStatic, 3, EHandType::EHandLeft),
                          HandEvent(EEventHandType::ERelease, 3, EHandType::EHandLeft)));
}

// The palm faces down for a clap while it is tipped more than 0 and less than 45 degrees from
// scene up, both bounds strict: the open hand over a cube pressed into its palm pad, turned to
// each tilt (exactly at a bound where the row says so), with the judgement asked directly.
TEST_F(HandDecision, APalmClapsOnlyStrictlyBetweenLevelAnd45Degrees) {
  Connect();
  const struct {
    float tilt;
    bool exact;
    bool claps;
  } rows[] = {{0.f, true, false}, {10.f, false, true}, {44.99f, false, true}, {45.f, true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tilt);
    InteractionHandRig& r = AddHand(Hand::LEFT);
    // The hand's own decision starts nothing: the judgement is asked below.
    r.hand->gameObject().AddComponent<Kova_Glove_Property>().SetIsClap(false);
    engine::Transform& root = r.model.root->transform();
    engine::Transform& palmTransform = r.palm->transform();
    auto turn = [&](float x, int jitter) {
      root.SetRotation(engine::EulerToQuat({x, 3.f * float(jitter), 0.f}));
      return AngleBetween(palmTransform.up(), glm::vec3(0.f, 1.f, 0.f));
    };
    float x = row.tilt;
    int jitter = 0;
    if (row.exact) {
      ASSERT_TRUE(SeekExactly(row.tilt, x, jitter, 60, turn));
    }
    turn(x, jitter);
    world->RunFrames(2);
    // A cube under the palm pad, turned with it and pressed 3 mm into it.
    const engine::Bounds palm = r.palm->OwnCollider()->bounds();
    const float pad = r.palm->OwnCollider()->GetComponent<engine::BoxCollider>()->size().y / 2.f;
    const glm::vec3 at = palm.center - (pad + 0.015f - 0.003f) * palmTransform.up();
    TestItem cube = Cube(3, at + glm::vec3(0.4f, 0.f, 0.f), 0.03f);
    cube.object->transform().SetRotation(palmTransform.rotation());
    world->RunFrames(2);
    cube.object->transform().SetPosition(at);
    world->RunFrames(2);
    ASSERT_FALSE(r.palm->GetTriggers().empty()) << "the cube touches the palm";
    // The frames round the hand's pose a little: the tilt is set exactly again, between frames,
    // where the contacts stay as they are.
    if (row.exact) {
      ASSERT_TRUE(SeekExactly(row.tilt, x, jitter, 60, turn));
    }
    int32_t id = 0;
    auto f1 = Kova_Glove_Interaction_Finger_Type::EThumb, f2 = f1;
    EXPECT_EQ(Machine(r).mJudgeMent->IsClap(id, f1, f2), row.claps);
    EXPECT_EQ(id, row.claps ? 3 : kNoObjectId);
    world->Destroy(*r.model.root);
    world->Destroy(*cube.object);
    world->Frame();
  }
}

// A lift wants the palm tipped less than 25 degrees from facing up and the item no more than
// 85 degrees off the palm anchor's down direction: the upturned flat hand under a flat box,
// turned (or the box moved) to exactly each limit and one float step inside or beyond, with the
// judgement asked directly between frames.
TEST_F(HandDecision, ALiftWantsThePalmUnder25DegreesAndTheItemWithin85OfTheAnchor) {
  Connect();
  const struct {
    const char* what;
    bool moveItem;  // the item's angle at the anchor, else the palm's tilt
    float angle;
    bool lifts;
  } rows[] = {
      {"palm tipped exactly 25 degrees", false, 25.f, false},
      {"palm tipped just under 25 degrees", false, std::nextafter(25.f, 0.f), true},
      {"item exactly 85 degrees off the anchor", true, 85.f, true},
      {"item just beyond 85 degrees", true, std::nextafter(85.f, 180.f), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    InteractionHandRig& r = AddHand(Hand::LEFT);
    r.hand->gameObject().AddComponent<Kova_Glove_Property>().SetIsLift(false);
    engine::Transform& root = r.model.root->transform();
    root.SetRotation(engine::EulerToQuat({0.f, 0.f, 170.f}));
    world->RunFrames(2);
    const glm::vec3 palm = r.palm->OwnCollider()->bounds().center;
    const glm::vec3 finger = r.Collider(1, 2)->OwnCollider()->bounds().center;
    TestItem box = Cube(5, {palm.x, palm.y + 0.01f, 0.5f * (palm.z + finger.z)}, 0.f);
    box.object->GetComponent<engine::BoxCollider>()->SetSize(
        {0.09f, 0.034f, std::abs(finger.z - palm.z) + 0.08f});
    world->RunFrames(3);
    const engine::Transform& palmTransform = r.palm->transform();
    const engine::Transform& anchor = *r.palm->mAnchor;
    // The box moved about the anchor, `degrees` off its down direction towards the fingers
    // (contacts stay as the last frame found them).
    const float reach = glm::distance(box.object->transform().position(), anchor.position());
    auto place = [&](float degrees, int j) {
      const float a = glm::radians(degrees);
      const float d = reach + 0.0007f * float(j);
      box.object->transform().SetPosition(
          anchor.position() + d * (std::cos(a) * -anchor.up() + std::sin(a) * anchor.forward()));
      return AngleBetween(box.object->transform().position() - anchor.position(), -anchor.up());
    };
    auto tip = [&](float z, int j) {
      root.SetRotation(engine::EulerToQuat({180.f, 3.f * float(j), z}));
      return AngleBetween(glm::vec3(0.f, 1.f, 0.f), -palmTransform.up());
    };
    float param = row.angle;
    int jitter = 0;
    if (row.moveItem) {
      ASSERT_TRUE(SeekExactly(row.angle, param, jitter, 60, place));
      place(param, jitter);
    } else {
      ASSERT_TRUE(SeekExactly(row.angle, param, jitter, 60, tip));
      tip(param, jitter);
      place(40.f, 0);
    }
    int32_t id = 0;
    EXPECT_EQ(Machine(r).mJudgeMent->IsLift(id), row.lifts);
    if (row.lifts) {
      EXPECT_EQ(id, 5);
    }
    world->Destroy(*r.model.root);
    world->Destroy(*box.object);
    world->Frame();
  }
}

// Puts a resting item into `state` as the hand will find it: pressed, or flying freely without
// gravity.
void PutInState(TestItem& item, E_Object_State state) {
  auto* machine = Kova_Object_State_Manager::Of(item.item.get());
  if (state == E_Object_State::EMove) {
    item.object->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    machine->ChangeState(E_Object_State::EMove);
    machine->GetMoveState()->SetFreeMove(nullptr);
  } else if (state == E_Object_State::EPoke) {
    machine->ChangeState(E_Object_State::EPoke);
  }
}

// Which item states a slap and a lift take an item from: a clap a resting or pressed one, a lift
// a resting or moving one.
TEST_F(HandDecision, AClapTakesARestingOrPressedItemAndALiftARestingOrMovingOne) {
  Connect();
  const struct {
    const char* what;
    bool lift;  // the upturned flat hand under a box, else the palm down on a cube
    E_Object_State state;
    E_Hand_State expected;
  } rows[] = {
      {"slap a resting cube", false, E_Object_State::EStatic, E_Hand_State::EClap},
      {"slap a pressed cube", false, E_Object_State::EPoke, E_Hand_State::EClap},
      {"slap a flying cube", false, E_Object_State::EMove, E_Hand_State::ERelease},
      {"lift a resting box", true, E_Object_State::EStatic, E_Hand_State::ELift},
      {"lift a flying box", true, E_Object_State::EMove, E_Hand_State::ELift},
      {"lift a pressed box", true, E_Object_State::EPoke, E_Hand_State::ERelease},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    InteractionHandRig& r = AddHand(Hand::LEFT);
    // 10 degrees off level either way: a level palm counts as neither facing down nor up.
    r.model.root->transform().SetRotation(
        engine::EulerToQuat(row.lift ? glm::vec3(0.f, 0.f, 170.f) : glm::vec3(10.f, 0.f, 0.f)));
    world->RunFrames(2);
    const engine::Bounds palm = r.palm->OwnCollider()->bounds();
    glm::vec3 at, size;
    if (row.lift) {
      // A flat box lying on the palm and on the index and middle fingers.
      const glm::vec3 finger = r.Collider(1, 2)->OwnCollider()->bounds().center;
      at = {palm.center.x, palm.center.y + 0.01f, 0.5f * (palm.center.z + finger.z)};
      size = {0.09f, 0.034f, std::abs(finger.z - palm.center.z) + 0.08f};
    } else {
      // A cube just under the palm pad, pressed 3 mm into it.
      at = palm.center - glm::vec3(0.f, palm.extents.y + 0.015f - 0.003f, 0.f);
      size = glm::vec3(0.03f);
    }
    // Beside the hand at the same height: a resting item that drops starts to fall.
    // The cube with its touch trigger; the box without, sized afterwards.
    TestItem item = Cube(3, at + glm::vec3(0.4f, 0.f, 0.f), row.lift ? 0.f : size.x);
    if (row.lift) item.object->GetComponent<engine::BoxCollider>()->SetSize(size);
    world->Frame();
    PutInState(item, row.state);
    item.object->transform().SetPosition(at);
    for (int frame = 0; frame < 5 && Machine(r).mState == E_Hand_State::ERelease; ++frame) {
      world->Frame();
    }
    EXPECT_EQ(Machine(r).mState, row.expected);
    world->Destroy(*r.model.root);
    world->Destroy(*item.object);
    world->Frame();
  }
}

struct GestureCase {
  const char* name;
  std::array<float, 5> curls;
  Kova_Glove_Gesture_Recognition_State expected;
};

// One hand takes all the poses in turn, so each row also shows that the gesture before it is
// dropped. The half-curled row comes last and must give ENone, not keep the EIndexPoint of the row
// above.
TEST_F(HandDecision, GesturesFromCurls) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  using G = Kova_Glove_Gesture_Recognition_State;
  const GestureCase cases[] = {
      {"open hand", {0.f, 0.f, 0.f, 0.f, 0.f}, G::EHandPlane},
      {"fist", {1.f, 1.f, 1.f, 1.f, 1.f}, G::EFist},
      {"index pointing", {1.f, 0.f, 1.f, 1.f, 1.f}, G::EIndexPoint},
      {"half curled", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, G::ENone},
  };
  for (const GestureCase& c : cases) {
    Curl(Hand::LEFT, c.curls);
    EXPECT_EQ(r.hand->GetRecognitionState(), c.expected) << c.name;
  }
}

}  // namespace

namespace {

using namespace interaction_test;
using KOVA::Hand;

// Which object states each pinch kind takes an object from: the closing hand meets a cube that
// is already resting, flying freely or pressed.
class PinchFromState : public HandDecision {
 protected:
  E_Hand_State Meet(const std::array<float, 5>& curls, E_Object_State state) {
    Connect();
    InteractionHandRig& r = AddHand(Hand::LEFT);
    Curl(Hand::LEFT, curls);
    const glm::vec3 at = (TipPosition(r, 0) + TipPosition(r, 1) + TipPosition(r, 2)) / 3.f;
    // Beside the hand at the same height: a resting object that drops by more than 0.2 while
    // unsupported starts to fall.
    TestItem cube = Cube(1, at + glm::vec3(0.3f, 0.f, 0.f), 0.03f);
    world->Frame();
    auto* machine = Kova_Object_State_Manager::Of(cube.item.get());
    if (state == E_Object_State::EMove) {
      cube.object->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
      machine->ChangeState(E_Object_State::EMove);
      machine->GetMoveState()->SetFreeMove(nullptr);
    } else if (state == E_Object_State::EPoke || state == E_Object_State::EClap) {
      machine->ChangeState(state);
    }
    cube.object->transform().SetPosition(at);
    // The hand decides in the first frame that reports the contacts.
    while (!FingerOf(r, 0).Contacts(4) || FingerOf(r, 0).Contacts(4)->empty()) world->Frame();
    return Machine(r).mState;
  }
};

// The baseline for the cases below: the same curls and the same place, with only the object's
// state changed.
TEST_F(PinchFromState, RestingCubeIsPinchedEitherWay) {
  EXPECT_EQ(Meet(kThreeFingerPinch, E_Object_State::EStatic), E_Hand_State::EPinch);
}

TEST_F(PinchFromState, FreeFlyingCubeIsCaughtByTheTipsOnly) {
  EXPECT_EQ(Meet(kThreeFingerPinch, E_Object_State::EMove), E_Hand_State::EPinch2)
      << "the one-hand pinch refuses, the two-finger pinch of the same tips catches it";
}

TEST_F(PinchFromState, FreeFlyingCubeBetweenTheTips) {
  EXPECT_EQ(Meet(kTipPinch, E_Object_State::EMove), E_Hand_State::EPinch2);
}

TEST_F(PinchFromState, ClappedCubeIsPinched) {
  EXPECT_EQ(Meet(kThreeFingerPinch, E_Object_State::EClap), E_Hand_State::EPinch);
}

TEST_F(PinchFromState, ClappedCubeBetweenTheTips) {
  EXPECT_EQ(Meet(kTipPinch, E_Object_State::EClap), E_Hand_State::EPinch2);
}

// Neither kind of pinch takes a pressed object, so there is no fallback to EPinch2 as there is for
// the flying cube, and the hand stays in ERelease.
TEST_F(PinchFromState, PressedObjectIsNotPinched) {
  EXPECT_EQ(Meet(kThreeFingerPinch, E_Object_State::EPoke), E_Hand_State::ERelease);
}

}  // namespace

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

// The OK hand, palm down and tipped by 10 degrees, closes on a long box that reaches from under
// the palm to between the thumb and index tips: the three straight fingers and the palm on it
// make a clap, the two tips on it a two-finger pinch, both in the same frame. The pinch wins;
// with pinching forbidden the same frame claps.
TEST_F(HandDecision, APinchAndAClapInOneFrameGiveThePinch) {
  const struct {
    bool pinchAllowed;
    E_Hand_State state;
    std::vector<object_test::Event> events;
  } cases[] = {
      {true, E_Hand_State::EPinch2, {HandEvent(EEventHandType::EPinch, 3, EHandType::EHandLeft)}},
      {false,
       E_Hand_State::EClap,
       {ObjectEvent(EEventObjectType::EClap, 3, EHandType::EHandLeft),
        HandEvent(EEventHandType::EClap, 3, EHandType::EHandLeft)}},
  };
  Connect();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pinchAllowed ? "pinching allowed" : "pinching forbidden");
    InteractionHandRig& r = AddHand(Hand::LEFT);
    if (!c.pinchAllowed) {
      r.hand->gameObject().AddComponent<Kova_Glove_Property>().SetIsPinch(false);
    }
    r.model.root->transform().SetRotation(engine::EulerToQuat({10.f, 0.f, 0.f}));
    Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_OK));
    const engine::Bounds palm = r.palm->OwnCollider()->bounds();
    const glm::vec3 tips = (TipPosition(r, 0) + TipPosition(r, 1)) / 2.f;
    // Pressed 3 mm into the palm pad, down past the tips, and out to them.
    const glm::vec3 high{std::max(palm.center.x + 0.03f, tips.x + 0.015f),
                         palm.center.y - palm.extents.y + 0.003f,
                         std::max(palm.center.z, tips.z) + 0.01f};
    const glm::vec3 low{std::min(palm.center.x - 0.03f, tips.x - 0.015f),
                        std::min(tips.y - 0.012f, high.y - 0.03f),
                        std::min(palm.center.z, tips.z) - 0.02f};
    const glm::vec3 at = 0.5f * (high + low);
    // Beside the hand at the same height: a resting item that drops starts to fall.
    TestItem box = MakeItem(*world, 3, at + glm::vec3(0.4f, 0.f, 0.f), high - low);
    box.object->AddComponent<Kova_Object_Property>();
    world->RunFrames(2);
    trace.events.clear();
    box.object->transform().SetPosition(at);
    for (int frame = 0; frame < 5 && Machine(r).mState == E_Hand_State::ERelease; ++frame) {
      world->Frame();
    }
    EXPECT_EQ(Machine(r).mState, c.state);
    EXPECT_EQ(trace.events, c.events);
    world->Destroy(*r.model.root);
    world->Destroy(*box.object);
    world->Frame();
  }
}

}  // namespace

// The interaction hand around its fingers: lift and clap from real contacts on a flat or curled
// hand, parenting pinched objects, the state-based id queries and the hand's event factory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/message/kova_glove_interaction_event_data.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;
using Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data;
using ::testing::ElementsAre;

class InteractionHand : public InteractionScene {
 protected:
  glm::vec3 ColliderCentre(InteractionHandRig& r, int finger, int bone) {
    return r.Collider(finger, bone)->OwnCollider()->bounds().center;
  }
};

TEST_F(InteractionHand, LiftAndClapReadTheBonesThatTouchOnAFlatHand) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::RIGHT);
  Curl(Hand::RIGHT, {0, 0, 0, 0, 0});
  Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
  // Small items on the index finger's third and second bones.
  MakeItem(*world, 3, ColliderCentre(r, 1, 3), glm::vec3(0.006f));
  MakeItem(*world, 2, ColliderCentre(r, 1, 2), glm::vec3(0.006f));
  world->RunFrames(2);
  ASSERT_FALSE(index.Contacts(3)->empty());
  ASSERT_FALSE(index.Contacts(2)->empty());
  Kova_Id_Result ids;
  // Both bones lift; the later bone's list wins.
  EXPECT_TRUE(index.IsLift(ids));
  ASSERT_TRUE(ids.has_value());
  EXPECT_THAT(*ids, ElementsAre(2));
  EXPECT_TRUE(index.IsClap(ids));
  EXPECT_THAT(*ids, ElementsAre(2));

  // An item on bone 1 answers at once.
  MakeItem(*world, 1, ColliderCentre(r, 1, 1), glm::vec3(0.006f));
  world->RunFrames(2);
  EXPECT_TRUE(index.IsLift(ids));
  EXPECT_THAT(*ids, ElementsAre(1));

  // The same contacts on a curled finger are no lift and no clap.
  Curl(Hand::RIGHT, {0, 1, 0, 0, 0});
  for (int bone = 1; bone <= 3; ++bone) {
    MakeItem(*world, 10 + bone, ColliderCentre(r, 1, bone), glm::vec3(0.006f));
  }
  world->RunFrames(2);
  ASSERT_FALSE(index.Contacts(2)->empty());
  EXPECT_FALSE(index.IsLift(ids));
  EXPECT_FALSE(index.IsClap(ids));

  // Without the rendered hand's root there is nothing to measure against.
  r.hand->mVisibleHand.reset();
  world->Destroy(world->Find("RightVisible"));
  world->Frame();
  Curl(Hand::RIGHT, {0, 0, 0, 0, 0});
  EXPECT_FALSE(index.IsClap(ids));
  EXPECT_FALSE(ids.has_value());
  EXPECT_FALSE(index.IsFingerPlane());
}

TEST_F(InteractionHand, PalmAndHandCollidersReportTheItemsInThem) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Id_Result ids;
  EXPECT_FALSE(r.palm->IsClap(ids));
  EXPECT_FALSE(r.handCollider->IsPinch(ids));
  EXPECT_FALSE(ids.has_value());
  // An item whose box hangs under its root (the hand collider looks at parents).
  engine::GameObject& o = world->CreateObject("Cup");
  o.SetActive(false);
  o.transform().SetPosition(r.palm->transform().position());
  o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  o.AddComponent<Kova_Glove_Interaction_Item>().idObject = 8;
  world->CreateObject("Body", &o.transform())
      .AddComponent<engine::BoxCollider>()
      .SetSize(glm::vec3(0.03f));
  o.SetActive(true);
  world->RunFrames(2);
  EXPECT_TRUE(r.palm->IsClap(ids));
  EXPECT_THAT(*ids, ElementsAre(8));
  EXPECT_TRUE(r.handCollider->IsPinch(ids));
  EXPECT_THAT(*ids, ElementsAre(8));
  // The hand's own finger colliders never show up in these lists.
  for (const auto& c : r.handCollider->m_Triggers) {
    EXPECT_EQ(c->gameObject().GetComponent<Kova_Glove_Collider_Finger>(), nullptr);
  }
  // The palm records its path every frame.
  EXPECT_FALSE(r.palm->GetRecord().empty());

  // A ray from the palm reaches an item in front of it: the hand's own volumes do not block it.
  Kova_Glove_Interaction_Item& cup = *o.GetComponent<Kova_Glove_Interaction_Item>();
  const glm::vec3 down = -r.palm->mAnchor->up();
  o.transform().SetPosition(r.palm->transform().position() + 0.15f * down);
  world->RunFrames(2);
  bool self = false;
  EXPECT_NEAR(Kova_Interaction_Const::GetDistance(&r.palm->transform(), &cup, self), 0.135f, 1e-3f);
  EXPECT_TRUE(self);
}

TEST_F(InteractionHand, PinchedObjectsAreParentedAsTheirKindAllows) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Kova_Glove_Interaction_Hand& hand = *r.hand;
  engine::Transform& palm = r.palm->transform();
  engine::LogCapture log;
  TestItem full = MakeItem(*world, 4, {0, 1, 0}, glm::vec3(0.03f));
  hand.AddPinchObject(*full.object, &palm);
  EXPECT_EQ(full.object->transform().parent(), &palm);
  EXPECT_EQ(hand.mPinchObjectId, 4);

  // A simple item that may not be held in the hand: not parented by a pinch; a two-finger
  // pinch records it without parenting.
  engine::GameObject& simple = world->CreateObject("Pebble");
  auto& base = simple.AddComponent<Kova_Glove_Interaction_Item_Base>();
  base.idObject = -6;
  simple.AddComponent<Kova_Simple_Object_Property>().IsPinchInHand = false;
  hand.AddPinchObject(simple, &palm);
  EXPECT_EQ(simple.transform().parent(), nullptr);
  EXPECT_EQ(hand.mPinchObjectId, 4);
  hand.AddPinch2Object(simple, &palm);
  EXPECT_EQ(simple.transform().parent(), nullptr);
  EXPECT_EQ(hand.mPinchObjectId, -6);
  simple.GetComponent<Kova_Simple_Object_Property>()->IsPinchInHand = true;
  hand.AddPinch2Object(simple, &palm);
  EXPECT_EQ(simple.transform().parent(), &palm);
  // One line per parenting, at error level as the layer's diagnostics are.
  EXPECT_THAT(log.texts(engine::LogLevel::kError),
              ElementsAre("[Pinch] AddPinchObject ", "[Pinch] AddPinch2Object "));

  // An object without an item is left alone.
  engine::GameObject& rock = world->CreateObject("Rock");
  hand.AddPinchObject(rock, &palm);
  EXPECT_EQ(rock.transform().parent(), nullptr);
  EXPECT_EQ(hand.mPinchObjectId, -6);
}

// A hand state machine that holds an object in one state.
struct HoldingState : Kova_Hand_State_Part {
  E_Hand_State state = E_Hand_State::ERelease;
  int32_t held = 0;
  std::vector<Kova_Glove_Interaction_Finger*> pinchFingers;
  void Update(float) override {}
  void FixedUpdate(float) override {}
  E_Hand_State GetState() const override { return state; }
  int32_t HeldObjectId(E_Hand_State) const override { return held; }
  void ChangeState(E_Hand_State s) override { state = s; }
  void AddPinchCollider(Kova_Glove_Interaction_Finger& f) override { pinchFingers.push_back(&f); }
  void AddPinch2Collider(Kova_Glove_Interaction_Finger&) override {}
};

TEST_F(InteractionHand, IdQueriesFollowTheStateMachine) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Kova_Glove_Interaction_Hand& hand = *r.hand;
  // No state machine installed: no held object, no gesture.
  EXPECT_EQ(hand.PinchObjectId(), -1000);
  EXPECT_EQ(hand.LiftObjectId(), -1000);
  EXPECT_EQ(hand.GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::ENone);

  auto states = std::make_unique<HoldingState>();
  HoldingState& s = *states;
  hand.mState = std::move(states);
  s.held = 12;
  s.state = E_Hand_State::EPinch;
  EXPECT_EQ(hand.PinchObjectId(), 12);
  EXPECT_EQ(hand.Pinch2ObjectId(), -1000);
  EXPECT_EQ(hand.LiftObjectId(), -1000);
  s.state = E_Hand_State::ELift;
  EXPECT_EQ(hand.LiftObjectId(), 12);
  EXPECT_EQ(hand.PinchObjectId(), -1000);

  FingerOf(r, 1).NotifyEnterPinchState();
  EXPECT_THAT(s.pinchFingers, ElementsAre(r.fingers[1].get()));

  // Another hand's release frees this one; its own does not.
  InteractionHandRig& other = AddHand(Hand::RIGHT, {0.5f, 0, 0});
  hand.mPinchObjectId = 12;
  hand.PinchOtherHandRelease(Kova_MessageKey::messagePinchOtherHandRelease,
                             static_cast<engine::Component*>(
                                 hand.gameObject().GetComponent<Kova_Glove_Interaction_Hand>()),
                             12, {}, {});
  EXPECT_EQ(s.state, E_Hand_State::ELift);
  hand.PinchOtherHandRelease(Kova_MessageKey::messagePinchOtherHandRelease,
                             static_cast<engine::Component*>(other.hand.get()), 12, {}, {});
  EXPECT_EQ(s.state, E_Hand_State::ERelease);
  EXPECT_EQ(hand.mPinchObjectId, -1);
}

TEST_F(InteractionHand, ObjectEventFromAHandTakesItsSide) {
  InteractionHandRig& l = AddHand(Hand::LEFT);
  InteractionHandRig& r = AddHand(Hand::RIGHT, {0.5f, 0, 0});
  using Data = Kova_Glove_Interaction_Object_Event_Data;
  const Data left =
      Data::Instance(3, EObject_Type::ECommon, l.hand.get(), EEventObjectType::EPinch);
  const Data right =
      Data::Instance(3, EObject_Type::ECommon, r.hand.get(), EEventObjectType::EPinch);
  const Data none =
      Data::Instance(3, EObject_Type::ECommon, static_cast<Kova_Glove_Interaction_Hand*>(nullptr),
                     EEventObjectType::EPinch);
  EXPECT_EQ(left.mHandType, EHandType::EHandLeft);
  EXPECT_EQ(left.mHand.get(), l.hand.get());
  EXPECT_EQ(right.mHandType, EHandType::EHandRight);
  EXPECT_EQ(none.mHandType, EHandType::ENone) << "no hand is ENone, not the default left";
  EXPECT_FALSE(none.mHand);
}

std::vector<std::string>* gTicks = nullptr;

struct TickingGesture : Kova_Hand_Gesture_Part {
  void Update(float) override { gTicks->push_back("gesture"); }
  Kova_Glove_Gesture_Recognition_State GetState() const override {
    return Kova_Glove_Gesture_Recognition_State::EFist;
  }
};
struct TickingState : HoldingState {
  void Update(float) override { gTicks->push_back("state"); }
  void FixedUpdate(float dt) override { gTicks->push_back("fixed " + std::to_string(dt)); }
};

TEST_F(InteractionHand, WakingCreatesThePartsAndTicksThemGestureFirst) {
  std::vector<std::string> ticks;
  gTicks = &ticks;
  Kova_Glove_Interaction_Hand::partFactories.gesture = [](Kova_Glove_Interaction_Hand&) {
    return std::unique_ptr<Kova_Hand_Gesture_Part>(std::make_unique<TickingGesture>());
  };
  Kova_Glove_Interaction_Hand::partFactories.state = [](Kova_Glove_Interaction_Hand& hand) {
    // The hand has bound its fingers and found its colliders before the state machine is made.
    EXPECT_EQ(hand.mFingers.size(), 5u);
    EXPECT_TRUE(hand.mPalm);
    return std::unique_ptr<Kova_Hand_State_Part>(std::make_unique<TickingState>());
  };
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Kova_Glove_Interaction_Hand::partFactories = {};
  EXPECT_EQ(r.hand->GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::EFist);
  world->SetFixedFrameTime(0.02f);
  world->Frame();
  EXPECT_THAT(ticks, ElementsAre("gesture", "state"));
  ticks.clear();
  world->Frame();  // this one holds a fixed step, which comes before the frame hooks
  EXPECT_THAT(ticks, ElementsAre("fixed 0.020000", "gesture", "state"));
  gTicks = nullptr;
}

}  // namespace

// A simple item pinched by the glove-driven hand: curls from the simulated glove, contacts from
// the physics, the hand decision's simple branch, the simple-object manager and the item's own
// events on the application bus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "event_trace.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/simple/kova_glove_interaction_simple_item.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;
using object_test::EventTrace;
using object_test::HandEvent;
using object_test::ObjectEvent;
using ::testing::ElementsAre;

// The simple-object manager is reset around every test, because its static state would otherwise
// carry over from one test's world to the next. It is created in SetUp, so cubes made later
// register when they are enabled.
class SimpleItemInHand : public ManagedInteractionScene {
 protected:
  void SetUp() override {
    Kova_Interaction_Simple_Object_Manager::ResetForTests();
    ManagedInteractionScene::SetUp();
    simpleManager = &world->CreateObject("SimpleManagers")
                         .AddComponent<Kova_Interaction_Simple_Object_Manager>();
    trace.Listen();
  }
  void TearDown() override {
    Kova_Interaction_Simple_Object_Manager::ResetForTests();
    ManagedInteractionScene::TearDown();
  }

  // A kinematic simple cube of 3.8 cm (a 3 cm cube and the reach of a full item's trigger),
  // configured id `id`, enabled after the manager woke.
  Kova_Glove_Interaction_Simple_Item& SimpleCube(int32_t id, const glm::vec3& at) {
    engine::GameObject& o = world->CreateObject("Simple");
    // Inactive while it is put together, so that idObject and the collider are set before the item
    // wakes and registers. The configured 5 then shows up as -5 in the hand and in the events.
    o.SetActive(false);
    o.SetLayer(Kova_Interaction_Const::ObjectGrasp());
    o.transform().SetPosition(at);
    // Kinematic, so gravity cannot pull the cube out from between the fingertips before the pinch
    // is decided.
    o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    o.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.038f));
    o.AddComponent<Kova_Interaction_Item_Simple_Collider>();
    auto& item = o.AddComponent<Kova_Glove_Interaction_Simple_Item>();
    item.idObject = id;
    o.SetActive(true);
    return item;
  }

  Kova_Interaction_Simple_Object_Manager* simpleManager = nullptr;
  EventTrace trace;
};

TEST_F(SimpleItemInHand, ThumbIndexAndMiddlePinchItAndOpeningLetsItGo) {
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Curl(Hand::LEFT, {1.f, 0.85f, 0.85f, 0.f, 0.f});
  // The tips must be read after the curl, as this is the centre of the three closed fingertips.
  // The cube reaches 1.9 cm from that point along each of its axes, towards all three.
  const glm::vec3 at = (TipPosition(r, 0) + TipPosition(r, 1) + TipPosition(r, 2)) / 3.f;
  Kova_Glove_Interaction_Simple_Item& item = SimpleCube(5, at);
  world->RunFrames(3);

  auto& machine = *Kova_Glove_Interaction_State::Of(r.hand.get());
  EXPECT_EQ(machine.mState, E_Hand_State::EPinch);
  EXPECT_EQ(r.hand->PinchObjectId(), -5);
  EXPECT_EQ(item.transform().parent(), &r.palm->transform());
  EXPECT_TRUE(item.IsUsePinch);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::EPinch, -5, EHandType::EHandLeft)));

  // Dropping the pinch event lets the last check prove that opening the hand publishes exactly one
  // release.
  trace.events.clear();
  Curl(Hand::LEFT, {0.f, 0.f, 0.f, 0.f, 0.f});
  // No frame is run here after the curl, so Curl itself has to carry the opening through to the
  // release.
  EXPECT_EQ(machine.mState, E_Hand_State::ERelease);
  EXPECT_EQ(item.transform().parent(), &simpleManager->transform());
  EXPECT_FALSE(item.IsUsePinch);
  EXPECT_THAT(trace.events,
              ElementsAre(ObjectEvent(EEventObjectType::ERelease, -5, EHandType::EHandLeft)));
}

}  // namespace

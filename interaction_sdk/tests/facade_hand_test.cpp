// The hand facade on the glove-driven hands: the state it reports and the glove it vibrates
// when its hand claps, seen in the simulator's vibration log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/facade/kova_interface_hand.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/hand/kova_glove_states.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace {

using namespace interaction_test;
using namespace Kova_Interaction_Interface;
using KOVA::Hand;

class HandFacade : public ManagedInteractionScene {
 protected:
  // The hand of `side` with a facade on its visible hand.
  Kova_Interface_Hand& HandWithFacade(Hand side, const glm::vec3& origin) {
    AddHand(side, origin);
    engine::GameObject* visible = world->Find(side == Hand::LEFT ? "LeftVisible" : "RightVisible");
    return visible->AddComponent<Kova_Interface_Hand>();
  }
};

TEST_F(HandFacade, StateAndHeldObjectFollowTheHandStateMachine) {
  Connect();
  Kova_Interface_Hand& facade = HandWithFacade(Hand::LEFT, {0.f, 0.f, 0.f});
  world->RunFrames(2);
  auto& machine = *Kova_Glove_Interaction_State::Of(left.hand.get());
  machine.GetPinch()->objectId = 3;
  machine.GetPinch2()->objectId = 4;
  machine.GetLift()->objectId = 5;
  machine.GetClap()->objectId = 6;

  struct Case {
    E_Hand_State hand;
    E_Interface_Hand_State expected;
    int32_t held;
  };
  const Case cases[] = {
      {E_Hand_State::ERelease, E_Interface_Hand_State::ERelease, kNoObjectId},
      {E_Hand_State::EPinch, E_Interface_Hand_State::EPinch, 3},
      {E_Hand_State::EPinch2, E_Interface_Hand_State::EPinch, 4},
      {E_Hand_State::ELift, E_Interface_Hand_State::ELift, 5},
      {E_Hand_State::EClap, E_Interface_Hand_State::ERelease, kNoObjectId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hand));
    machine.ChangeState(c.hand);
    int32_t held = 0;
    EXPECT_EQ(facade.GetHandState(held), c.expected);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(facade.HandState(), c.expected);
  }

  Kova_Interface_Hand& alone = world->CreateObject("NoHand").AddComponent<Kova_Interface_Hand>();
  int32_t held = 0;
  EXPECT_EQ(alone.GetHandState(held), E_Interface_Hand_State::ERelease);
  EXPECT_EQ(held, kNoObjectId);
  EXPECT_EQ(alone.GetRecognitionState(), Kova_Glove_Gesture_Recognition_State::ENone);
}

TEST_F(HandFacade, ARightHandClapVibratesOnlyTheRightGlove) {
  Connect();
  HandWithFacade(Hand::LEFT, {-0.6f, 0.f, 0.f});
  HandWithFacade(Hand::RIGHT, {0.f, 0.f, 0.f});
  // The right palm down, 10 degrees off level, slapping a cube pressed 5 mm into its pad.
  right.model.root->transform().SetRotation(engine::EulerToQuat({10.f, 0.f, 0.f}));
  // The open hands as built, no glove frame sent (a frame would set the wrist's rotation),
  // standing two engine frames as the palm-slap test of the hand decision does.
  world->RunFrames(2);
  const engine::Bounds palm = right.palm->OwnCollider()->bounds();
  const glm::vec3 at = palm.center - glm::vec3(0.f, palm.extents.y + 0.015f - 0.005f, 0.f);
  TestItem cube = MakeItem(*world, 3, at + glm::vec3(0.f, -0.3f, 0.f), glm::vec3(0.03f));
  cube.object->AddComponent<Kova_Object_Property>();
  world->RunFrames(2);
  const uint32_t before = kovaSim_VibrationCount();

  cube.object->transform().SetPosition(at);
  auto& machine = *Kova_Glove_Interaction_State::Of(right.hand.get());
  bool clapped = false;
  for (int frame = 0; frame < 10 && !clapped; ++frame) {
    world->Frame();
    clapped = machine.mState == E_Hand_State::EClap;
  }
  ASSERT_TRUE(clapped);
  world->RunFrames(3);

  ASSERT_EQ(kovaSim_VibrationCount(), before + 1) << "one facade, one glove, once";
  KovaSimVibration v{};
  ASSERT_EQ(kovaSim_GetVibration(before, &v), 1);
  EXPECT_EQ(v.kind, KOVA_SIM_VIB_RIGHT);
  EXPECT_EQ(v.rightTimeSpan, Kova_Interface_Hand::kClapVibrationMs);
}

}  // namespace

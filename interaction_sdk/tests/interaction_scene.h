// A small interaction scene on the simulated gloves: the glove session, a glove-driven
// interaction hand built by the rig builder, its hand root registered as the visible hand's,
// curls sent through the simulator, and small items with real bodies and colliders.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "glove_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/hand/interaction_hand_rig.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace interaction_test {

using namespace Kova_Interaction_Core;

inline GloveMod GloveOf(KOVA::Hand side) {
  return side == KOVA::Hand::LEFT ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
}

// An item: a body (kinematic unless asked), a solid box on "KovaObjectGrasp" carrying the item
// collider, and a touch trigger child on "KovaObjectTrigger" 4 mm larger on every side.
struct TestItem {
  engine::Ref<engine::GameObject> object;
  engine::Ref<Kova_Glove_Interaction_Item> item;
  engine::Ref<Kova_Interaction_Item_Collider> collider;
  engine::Ref<Kova_Glove_Interaction_Item_Trigger> trigger;
  engine::Ref<engine::Collider> triggerBox;
};

inline TestItem MakeItem(engine::World& world, int32_t id, const glm::vec3& position,
                         const glm::vec3& size, bool dynamic = false) {
  TestItem t;
  engine::GameObject& o = world.CreateObject("Item" + std::to_string(id));
  o.SetActive(false);
  o.SetLayer(Kova_Interaction_Const::ObjectGrasp());
  o.transform().SetPosition(position);
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(!dynamic);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  t.collider = o.AddComponent<Kova_Interaction_Item_Collider>();
  auto& item = o.AddComponent<Kova_Glove_Interaction_Item>();
  item.idObject = id;
  t.item = item;
  engine::GameObject& trig = world.CreateObject("Trigger", &o.transform());
  trig.SetLayer(Kova_Interaction_Const::ObjectTriggerLayer());
  auto& tbox = trig.AddComponent<engine::BoxCollider>();
  tbox.SetSize(size + glm::vec3(0.008f));
  tbox.SetIsTrigger(true);
  t.triggerBox = tbox;
  t.trigger = trig.AddComponent<Kova_Glove_Interaction_Item_Trigger>();
  o.SetActive(true);
  t.object = o;
  return t;
}

// The glove session with one interaction hand of each side requested.
class InteractionScene : public hands_test::GloveScene {
 protected:
  void SetUp() override {
    hands_test::GloveScene::SetUp();
    Kova_Interaction_Message::ResetForTests();
  }
  void TearDown() override {
    hands_test::GloveScene::TearDown();
    Kova_Interaction_Message::ResetForTests();
    engine::Physics::ResetLayerNamesForTests();
  }

  // Connects with the worker in lock-step: every glove frame a test sends is taken in the next
  // engine frame, so contacts, hand-position histories and timers see the same frames on every
  // machine.
  void Connect() {
    hands_test::GloveScene::Connect();
    LockStepWorker();
  }

  // Builds the hand (root at `origin`) and stands its hand bone in for the rendered hand's
  // root: the rendered hand copies that bone's world pose every frame.
  InteractionHandRig& AddHand(KOVA::Hand side, const glm::vec3& origin = {0, 0, 0}) {
    KOVA::HandRigOptions options;
    InteractionHandRig& r = side == KOVA::Hand::LEFT ? left : right;
    r = BuildInteractionHandRig(*world, side, options);
    r.model.root->transform().SetPosition(origin);
    engine::GameObject& visible =
        world->CreateObject(side == KOVA::Hand::LEFT ? "LeftVisible" : "RightVisible");
    visible.SetActive(false);
    auto& v = visible.AddComponent<Kova_Hand_Visible_Hand>();
    v.mGlove_Hand = r.pose;
    v.handTransform = r.model.bone(KOVA::Bones::Hand);
    visible.SetActive(true);
    return r;
  }

  // Sends the curls (thumb .. pinky), steps until the engine has taken the frame carrying them
  // and checks that the index and middle joint 2 show them.
  void Curl(KOVA::Hand side, const std::array<float, 5>& curls) {
    InteractionHandRig& r = side == KOVA::Hand::LEFT ? left : right;
    for (int f = 0; f < 5; ++f) kovaSim_SetFingerCurl(GloveOf(side), f, curls[size_t(f)]);
    SendFrame(side);
    const glm::quat target = engine::EulerToQuat({95.0f * curls[1], 0, 0});
    const glm::quat middle = engine::EulerToQuat({95.0f * curls[2], 0, 0});
    ASSERT_TRUE(StepUntil([&] {
      return hands_test::SameRotation(r.model.bone(KOVA::Bones::HandIndex2)->localRotation(),
                                      target, 1e-4f) &&
             hands_test::SameRotation(r.model.bone(KOVA::Bones::HandMiddle2)->localRotation(),
                                      middle, 1e-4f);
    })) << "the curls never reached the hand";
    world->Frame();  // one more frame: physics and the finger angles see the new pose
  }

  // A named shape of the simulated hand; `width` (metres) is read by the object pinch only.
  static KovaSimHandPose Shape(int shape, float width = 0) {
    KovaSimHandPose pose{};
    EXPECT_EQ(kovaSim_GetHandShape(shape, width, &pose), 1) << "shape " << shape;
    return pose;
  }

  // Sends a whole hand pose and steps until the engine has taken the frame and the hand-pose
  // component has applied it (the index and middle joint 2 show their bends), then one more
  // frame for physics and the finger angles.
  void Pose(KOVA::Hand side, const KovaSimHandPose& pose) {
    InteractionHandRig& r = side == KOVA::Hand::LEFT ? left : right;
    ASSERT_EQ(kovaSim_SetHandPose(GloveOf(side), &pose), 1);
    SendFrame(side);
    const glm::quat index = engine::EulerToQuat({pose.finger[1].bend[1], 0, 0});
    const glm::quat middle = engine::EulerToQuat({pose.finger[2].bend[1], 0, 0});
    ASSERT_TRUE(StepUntil([&] {
      return hands_test::SameRotation(r.model.bone(KOVA::Bones::HandIndex2)->localRotation(), index,
                                      1e-4f) &&
             hands_test::SameRotation(r.model.bone(KOVA::Bones::HandMiddle2)->localRotation(),
                                      middle, 1e-4f);
    })) << "the pose never reached the hand";
    world->Frame();
  }

  Kova_Glove_Interaction_Finger& FingerOf(InteractionHandRig& r, int finger) {
    return *r.fingers[size_t(finger)];
  }
  glm::vec3 TipPosition(InteractionHandRig& r, int finger) {
    return r.Collider(finger, 4)->OwnCollider()->bounds().center;
  }

  InteractionHandRig left;
  InteractionHandRig right;
};

// The interaction scene with the hand and item states installed and the two managers awake, as
// a scene of the program has them.
class ManagedInteractionScene : public InteractionScene {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    Kova_Interaction_Object_Manager::ResetForTests();
    InstallItemStates();
    InstallHandParts();
    engine::GameObject& managers = world->CreateObject("Managers");
    interaction = &managers.AddComponent<KovaInteractionManager>();
    manager = &managers.AddComponent<Kova_Interaction_Object_Manager>();
  }
  void TearDown() override {
    Kova_Interaction_Object_Manager::ResetForTests();
    InteractionScene::TearDown();
  }

  KovaInteractionManager* interaction = nullptr;
  Kova_Interaction_Object_Manager* manager = nullptr;
};

}  // namespace interaction_test

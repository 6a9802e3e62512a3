// Contact colliders fed by the engine's contact reports: a fingertip entering and leaving an
// item, the removal broadcast of a collider switched off, items found through parents, the
// palm's grasp cone and the thumb-on-index test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/hand/kova_hand_palm.h"

namespace {

using namespace interaction_test;
using KOVA::Hand;
using ::testing::ElementsAre;

class ContactColliders : public InteractionScene {
 protected:
  // How often `c` is listed in `list`.
  static int Count(const Kova_Trigger_List& list, const engine::Collider* c) {
    return int(
        std::count_if(list.begin(), list.end(), [c](const auto& r) { return r.get() == c; }));
  }
};

TEST_F(ContactColliders, FingertipEnteringAndLeavingAnItemFillsAndEmptiesItsLists) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Glove_Collider_Finger& tip = *r.Collider(1, 4);
  const glm::vec3 tipAt = TipPosition(r, 1);
  TestItem item = MakeItem(*world, 42, tipAt + glm::vec3(0, 0.2f, 0), glm::vec3(0.03f));
  world->RunFrames(2);
  EXPECT_TRUE(tip.m_Triggers.empty());

  // The hand moves down onto the item until the fingertip sits in its trigger.
  engine::Transform& root = r.model.root->transform();
  root.SetPosition(root.position() + glm::vec3(0, 0.2f, 0));
  world->RunFrames(2);
  EXPECT_EQ(Count(tip.m_Triggers, item.triggerBox.get()), 1);
  // The item's own box is a contact of the same item: two entries, one id counted twice.
  EXPECT_EQ(Count(tip.m_Triggers, item.object->GetComponent<engine::BoxCollider>()), 1);
  EXPECT_EQ(tip.m_TriggerCount.at(42), 2);
  EXPECT_TRUE(tip.IsTriggerObject(42));
  // The item's collider sees the fingertip too (both sides are told).
  EXPECT_GE(Count(item.collider->m_Triggers, tip.OwnCollider()), 1);

  root.SetPosition(root.position() + glm::vec3(0, 0.2f, 0));
  world->RunFrames(2);
  EXPECT_TRUE(tip.m_Triggers.empty());
  EXPECT_TRUE(tip.m_TriggerCount.empty());
  EXPECT_FALSE(tip.IsTriggerObject(42));
  EXPECT_EQ(Count(item.collider->m_Triggers, tip.OwnCollider()), 0);
}

// Bookkeeping itself: the lists take what they are told, duplicates included.
TEST_F(ContactColliders, SameColliderEnteringTwiceIsListedTwice) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  Kova_Glove_Collider_Finger& tip = *r.Collider(1, 4);
  TestItem item = MakeItem(*world, 7, {0, 5, 0}, glm::vec3(0.02f));
  engine::Collider& box = *item.triggerBox;
  tip.OnTriggerBegin(box);
  tip.OnTriggerBegin(box);
  EXPECT_EQ(Count(tip.m_Triggers, &box), 2);
  EXPECT_EQ(tip.m_TriggerCount.at(7), 2);
  tip.OnTriggerEnd(box);
  EXPECT_EQ(Count(tip.m_Triggers, &box), 1);
  EXPECT_EQ(tip.m_TriggerCount.at(7), 1);
  tip.OnTriggerEnd(box);
  tip.OnTriggerEnd(box);  // more ends than entries change nothing more
  EXPECT_TRUE(tip.m_Triggers.empty());
  EXPECT_TRUE(tip.m_TriggerCount.empty());

  // A contact without an item stays listed but counts no id.
  engine::GameObject& plain = world->CreateObject("Plain");
  auto& plainBox = plain.AddComponent<engine::BoxCollider>();
  tip.OnTriggerBegin(plainBox);
  EXPECT_EQ(Count(tip.m_Triggers, &plainBox), 1);
  EXPECT_TRUE(tip.m_TriggerCount.empty());
}

TEST_F(ContactColliders, SwitchedOffColliderLeavesEveryOtherListAtOnce) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Glove_Collider_Finger& tip = *r.Collider(1, 4);
  Kova_Glove_Collider_Finger& thumb3 = *r.Collider(0, 3);
  // The thumb's third bone laid against the index fingertip, and an item on the fingertip.
  thumb3.transform().SetPosition(TipPosition(r, 1) + glm::vec3(0.004f, 0, 0));
  TestItem item = MakeItem(*world, 3, TipPosition(r, 1), glm::vec3(0.02f));
  world->RunFrames(2);
  engine::Collider* tipBox = tip.OwnCollider();
  ASSERT_EQ(Count(thumb3.m_Triggers, tipBox), 1);
  ASSERT_GE(Count(item.collider->m_Triggers, tipBox), 1);
  ASSERT_EQ(tip.m_TriggerCount.at(3), 2);

  // Disabling the fingertip's component: no frame passes, every list has dropped it.
  tip.SetEnabled(false);
  EXPECT_EQ(Count(thumb3.m_Triggers, tipBox), 0);
  EXPECT_EQ(Count(item.collider->m_Triggers, tipBox), 0);
  EXPECT_TRUE(tip.m_Triggers.empty());
  EXPECT_EQ(tip.m_TriggerCount.at(3), 2);  // counts are emptied only on enable
  world->RunFrames(2);                     // the engine goes on reporting a stay: not re-listed
  EXPECT_EQ(Count(thumb3.m_Triggers, tipBox), 0);

  tip.SetEnabled(true);
  EXPECT_TRUE(tip.m_TriggerCount.empty());

  // Closing switches the engine collider off; the closed collider stays subscribed, and after
  // reopening the engine reports the contacts anew.
  world->RunFrames(1);
  thumb3.CloseCollider();
  EXPECT_FALSE(thumb3.OwnCollider()->enabled());
  EXPECT_TRUE(thumb3.m_Triggers.empty());
  EXPECT_EQ(Count(tip.m_Triggers, thumb3.OwnCollider()), 0);
  thumb3.OpenCollider();
  world->RunFrames(2);
  EXPECT_EQ(Count(thumb3.m_Triggers, tipBox), 1);
  EXPECT_EQ(Count(tip.m_Triggers, thumb3.OwnCollider()), 1);
}

TEST_F(ContactColliders, ItemsAreFoundThroughTheParentAndTwoLevelsDownOnlyByTheFlyCollider) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  // An item whose colliders hang one and two levels below it.
  engine::GameObject& itemObject = world->CreateObject("Lamp");
  itemObject.SetActive(false);
  itemObject.transform().SetPosition({0, 3, 0});
  itemObject.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  itemObject.AddComponent<Kova_Glove_Interaction_Item>().idObject = 5;
  engine::GameObject& part = world->CreateObject("Part", &itemObject.transform());
  part.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.02f));
  engine::GameObject& deep = world->CreateObject("Deep", &part.transform());
  deep.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.02f));
  itemObject.SetActive(true);

  Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
  Kova_Glove_Hand_Fly_Collider& fly = *r.flyCollider;
  const glm::vec3 tip = TipPosition(r, 1);
  const glm::vec3 flyCentre = fly.OwnCollider()->bounds().center;
  struct Row {
    const char* what;
    engine::GameObject* placed;
    glm::vec3 at;
    bool fingerFinds, flyFinds, handFinds;
  };
  const Row rows[] = {
      {"child collider at the fingertip", &part, tip, true, false, false},
      {"grandchild collider at the fingertip", &deep, tip, false, false, false},
      {"child collider in the fly collider", &part, flyCentre, false, true, false},
      {"grandchild collider in the fly collider", &deep, flyCentre, false, true, false},
  };
  for (const Row& row : rows) {
    part.transform().SetPosition({0, 3, 0});
    deep.transform().SetPosition({0, 3.5f, 0});
    world->RunFrames(2);
    row.placed->transform().SetPosition(row.at);
    world->RunFrames(2);
    const Kova_Id_Result fingerIds =
        Kova_Glove_Interaction_Finger::GetObjectIdByCollider(index.Contacts(4));
    EXPECT_EQ(fingerIds.has_value(), row.fingerFinds) << row.what;
    if (row.fingerFinds) {
      EXPECT_THAT(*fingerIds, ElementsAre(5)) << row.what;
    }
    Kova_Id_Result flyIds;
    const bool flyTouches = fly.IsFlyPinch(flyIds);
    EXPECT_EQ(flyIds.has_value(), row.flyFinds) << row.what;
    if (row.flyFinds) {
      EXPECT_TRUE(flyTouches);
      EXPECT_THAT(*flyIds, ElementsAre(5)) << row.what;
    }
  }
  // The hand collider looks at the collider's parent only.
  part.transform().SetPosition(flyCentre);
  deep.transform().SetPosition({0, 3.5f, 0});
  world->RunFrames(2);
  const Kova_Trigger_List childOnly{part.GetComponent<engine::BoxCollider>()};
  const Kova_Trigger_List grandchildOnly{deep.GetComponent<engine::BoxCollider>()};
  EXPECT_THAT(*Kova_Glove_Hand_Collider::GetObjectIdByCollider(childOnly), ElementsAre(5));
  EXPECT_FALSE(Kova_Glove_Hand_Collider::GetObjectIdByCollider(grandchildOnly).has_value());
}

TEST_F(ContactColliders, PalmConeExcludesItsBounds) {
  InteractionHandRig& r = AddHand(Hand::RIGHT);
  Kova_Glove_Collider_Palm& palm = *r.palm;
  engine::Transform& anchor = *palm.mAnchor;
  engine::Transform& probe = world->CreateObject("Probe").transform();
  const glm::vec3 down = -anchor.up();
  const glm::vec3 side = anchor.forward();
  struct Row {
    float degrees;
    bool inside;
  };
  const Row rows[] = {{0, false},    {29.9f, false}, {30.1f, true}, {50, true},
                      {74.9f, true}, {75.1f, false}, {120, false}};
  for (const Row& row : rows) {
    const float a = glm::radians(row.degrees);
    probe.SetPosition(anchor.position() + 0.05f * (std::cos(a) * down + std::sin(a) * side));
    EXPECT_EQ(palm.JudgeObjectHandInside(probe), row.inside) << row.degrees;
  }
  // An object at the anchor itself has no direction: outside.
  probe.SetPosition(anchor.position());
  EXPECT_FALSE(palm.JudgeObjectHandInside(probe));
}

TEST_F(ContactColliders, PalmSwitchesBetweenItsAnchorAndTheVisiblePalmBox) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  engine::GameObject& visiblePalm = world->CreateObject("VisiblePalm");
  auto& piece = visiblePalm.AddComponent<Kova_Hand_Palm>();
  engine::GameObject& box = world->CreateObject("VisiblePalmBox", &visiblePalm.transform());
  piece.transformChild = box.transform();
  r.hand->mVisibleHand->palm = visiblePalm.transform();
  engine::GameObject& anchor = r.palm->mAnchor->gameObject();
  r.palm->OpenPhyCollider(true);
  EXPECT_TRUE(anchor.activeSelf());
  EXPECT_FALSE(box.activeSelf());
  r.palm->OpenPhyCollider(false);
  EXPECT_FALSE(anchor.activeSelf());
  EXPECT_TRUE(box.activeSelf());
}

TEST_F(ContactColliders, ThumbOnIndexNeedsTheSameHandsThumbBoneThreeOnTheIndexTip) {
  InteractionHandRig& l = AddHand(Hand::LEFT);
  InteractionHandRig& rr = AddHand(Hand::RIGHT, {0.5f, 0, 0});
  world->Frame();
  Kova_Glove_Collider_Finger& thumb3 = *l.Collider(0, 3);
  Kova_Glove_Collider_Finger& thumb2 = *l.Collider(0, 2);
  const glm::vec3 away = thumb3.transform().position();
  struct Row {
    const char* what;
    glm::vec3 at;
    bool expected;
  };
  const Row rows[] = {
      {"thumb bone 3 apart from the index tip", away, false},
      {"thumb bone 3 on the same hand's index tip", TipPosition(l, 1) + glm::vec3(0.003f, 0, 0),
       true},
      {"thumb bone 3 on the other hand's index tip", TipPosition(rr, 1) + glm::vec3(0.003f, 0, 0),
       false},
      {"thumb bone 3 on the same hand's middle tip", TipPosition(l, 2) + glm::vec3(0.003f, 0, 0),
       false},
  };
  for (const Row& row : rows) {
    thumb3.transform().SetPosition(row.at);
    world->RunFrames(2);
    EXPECT_EQ(thumb3.IsIndexColliderThumb(), row.expected) << row.what;
    EXPECT_EQ(FingerOf(l, 0).IsThumbColliderIndex(), row.expected) << row.what;
  }
  // Only a thumb collider answers; the index tip touching the thumb is not the test.
  thumb3.transform().SetPosition(TipPosition(l, 1) + glm::vec3(0.003f, 0, 0));
  thumb2.transform().SetPosition(TipPosition(l, 1) - glm::vec3(0.003f, 0, 0));
  world->RunFrames(2);
  EXPECT_FALSE(l.Collider(1, 4)->IsIndexColliderThumb());
  EXPECT_FALSE(FingerOf(l, 1).IsThumbColliderIndex());
  // A thumb's second bone on the index tip does not make the OK contact either (bone 3 only).
  thumb3.transform().SetPosition(away);
  world->RunFrames(2);
  EXPECT_TRUE(thumb2.IsIndexColliderThumb());  // the test itself is per collider
  EXPECT_FALSE(FingerOf(l, 0).IsThumbColliderIndex());
}

}  // namespace

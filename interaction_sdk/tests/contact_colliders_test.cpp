// Contact colliders fed by the engine's contact reports: a fingertip entering and leaving an
// item, the removal broadcast of a collider switched off, items found through parents, the
// palm's grasp cone and the thumb-on-index test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "exact_measure.h"
#include "interaction_scene.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/constants/kova_angle.h"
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
  Connect();
  InteractionHandRig& r = AddHand(Hand::LEFT);
  // The OK sign lays the thumb's third bone against the index fingertip; an item sits on the
  // fingertip.
  Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_OK));
  Kova_Glove_Collider_Finger& tip = *r.Collider(1, 4);
  Kova_Glove_Collider_Finger& thumb3 = *r.Collider(0, 3);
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

  // The engine reports only a stay to the re-enabled fingertip; the hand opens and forms the
  // OK sign again, and both sides are told of the contact anew.
  Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_FLAT));
  world->RunFrames(2);
  Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_OK));
  world->RunFrames(2);
  ASSERT_EQ(Count(tip.m_Triggers, thumb3.OwnCollider()), 1);

  // Closing switches the engine collider off; the closed collider stays subscribed, and after
  // reopening the engine reports the contacts anew.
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
    bool fingerFinds, flyFinds;
  };
  const Row rows[] = {
      // The fly collider reaches the fingertips too: it finds both.
      {"child collider at the fingertip", &part, tip, true, true},
      {"grandchild collider at the fingertip", &deep, tip, false, true},
      {"child collider in the fly collider", &part, flyCentre, false, true},
      {"grandchild collider in the fly collider", &deep, flyCentre, false, true},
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

// An item whose id is -1000 stands for no object: the finger's id lists and its most-touched
// object pass over it, alone or beside a real item.
TEST_F(ContactColliders, AnItemWithTheNoObjectIdIsNeverNamed) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  const glm::vec3 tip = TipPosition(r, 1);
  const struct {
    const char* what;
    bool withRealItem;
  } cases[] = {{"alone", false}, {"beside item 5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestItem none =
        MakeItem(*world, kNoObjectId, tip + glm::vec3(0.f, 0.004f, 0.f), glm::vec3(0.02f));
    if (c.withRealItem) MakeItem(*world, 5, tip - glm::vec3(0.f, 0.004f, 0.f), glm::vec3(0.02f));
    world->RunFrames(2);
    Kova_Glove_Interaction_Finger& index = FingerOf(r, 1);
    ASSERT_GE(Count(*index.Contacts(4), none.object->GetComponent<engine::BoxCollider>()), 1);
    const Kova_Id_Result ids =
        Kova_Glove_Interaction_Finger::GetObjectIdByCollider(index.Contacts(4));
    if (c.withRealItem) {
      ASSERT_TRUE(ids.has_value());
      EXPECT_THAT(*ids, ElementsAre(5));
      EXPECT_EQ(index.GetColliderObjectId(), 5);
    } else {
      EXPECT_FALSE(ids.has_value());
      EXPECT_EQ(index.GetColliderObjectId(), 0);
    }
    for (auto* item : world->FindObjectsOfType<Kova_Glove_Interaction_Item>()) {
      world->Destroy(item->gameObject());
    }
    world->RunFrames(2);
  }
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
    bool exact;  // measured exactly at that angle
  };
  const Row rows[] = {{0, false, false},    {29.9f, false, false}, {30, false, true},
                      {30.1f, true, false}, {50, true, false},     {74.9f, true, false},
                      {75, false, true},    {75.1f, false, false}, {120, false, false}};
  // The probe `degrees` off the cone's axis, at a distance that `jitter` varies a little.
  auto place = [&](float degrees, int jitter) {
    const float a = glm::radians(degrees);
    const float r = 0.05f + 0.0013f * float(jitter);
    probe.SetPosition(anchor.position() + r * (std::cos(a) * down + std::sin(a) * side));
    return AngleBetween(-anchor.up(), probe.position() - anchor.position());
  };
  for (const Row& row : rows) {
    float degrees = row.degrees;
    int jitter = 0;
    if (row.exact) {
      ASSERT_TRUE(SeekExactly(row.degrees, degrees, jitter, 40, place)) << row.degrees;
    }
    place(degrees, jitter);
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

// A pose the OK test must refuse: the index curled further than in the OK sign, its tip pressed
// on the thumb's second bone and clear of the third.
KovaSimHandPose IndexTipOnThumbBoneTwo() {
  KovaSimHandPose p{};
  EXPECT_EQ(kovaSim_GetHandShape(KOVA_SIM_SHAPE_OK, 0, &p), 1);
  p.finger[KOVA_SIM_THUMB] = {{41, 5, 12}, -10};
  p.thumbOpposition = 80;
  p.finger[KOVA_SIM_INDEX] = {{70, 82, 33}, 0};
  return p;
}

// The glove forms the hand shapes; the contacts come from the physics engine.
TEST_F(ContactColliders, ThumbOnIndexNeedsTheSameHandsThumbBoneThreeOnTheIndexTip) {
  Connect();
  InteractionHandRig& l = AddHand(Hand::LEFT);
  InteractionHandRig& rr = AddHand(Hand::RIGHT, {0.5f, 0, 0});
  Kova_Glove_Collider_Finger& thumb3 = *l.Collider(0, 3);
  Kova_Glove_Collider_Finger& thumb2 = *l.Collider(0, 2);
  engine::Collider* indexTip = l.Collider(1, 4)->OwnCollider();
  engine::Transform& rightRoot = rr.model.root->transform();
  const glm::vec3 rightHome = rightRoot.position();
  struct Row {
    const char* what;
    int leftShape, rightShape;
    bool rightTipOnLeftThumb;   // the right hand moved until its index tip meets the left thumb
    engine::Collider* touched;  // the fingertip the thumb's third bone senses; null: none
    bool expected;
  };
  const Row rows[] = {
      {"open hand: thumb apart from the index tip", KOVA_SIM_SHAPE_FLAT, KOVA_SIM_SHAPE_FLAT, false,
       nullptr, false},
      {"OK sign", KOVA_SIM_SHAPE_OK, KOVA_SIM_SHAPE_FLAT, false, indexTip, true},
      {"the other hand's index tip on the thumb's third bone", KOVA_SIM_SHAPE_FLAT,
       KOVA_SIM_SHAPE_INDEX_POINT, true, rr.Collider(1, 4)->OwnCollider(), false},
      {"thumb and middle pinch", KOVA_SIM_SHAPE_MIDDLE_PINCH, KOVA_SIM_SHAPE_FLAT, false,
       l.Collider(2, 4)->OwnCollider(), false},
  };
  for (const Row& row : rows) {
    Pose(Hand::LEFT, Shape(row.leftShape));
    Pose(Hand::RIGHT, Shape(row.rightShape));
    rightRoot.SetPosition(rightHome);
    if (row.rightTipOnLeftThumb) {
      const glm::vec3 to = thumb3.OwnCollider()->bounds().center - TipPosition(rr, 1);
      rightRoot.SetPosition(rightHome + to);
    }
    world->RunFrames(2);
    if (row.touched != nullptr) {
      ASSERT_EQ(Count(thumb3.m_Triggers, row.touched), 1) << row.what;
    } else {
      EXPECT_TRUE(thumb3.m_Triggers.empty()) << row.what;
    }
    EXPECT_EQ(Count(thumb3.m_Triggers, indexTip), row.expected ? 1 : 0) << row.what;
    EXPECT_EQ(thumb3.IsIndexColliderThumb(), row.expected) << row.what;
    EXPECT_EQ(FingerOf(l, 0).IsThumbColliderIndex(), row.expected) << row.what;
  }
  rightRoot.SetPosition(rightHome);

  // Only a thumb collider answers: the index tip senses the thumb's third bone as well, and
  // that is not the test.
  Pose(Hand::LEFT, Shape(KOVA_SIM_SHAPE_OK));
  world->RunFrames(2);
  ASSERT_EQ(Count(l.Collider(1, 4)->m_Triggers, thumb3.OwnCollider()), 1);
  EXPECT_FALSE(l.Collider(1, 4)->IsIndexColliderThumb());
  EXPECT_FALSE(FingerOf(l, 1).IsThumbColliderIndex());
  // The thumb's second bone on the index tip does not make the OK contact (bone 3 only).
  Pose(Hand::LEFT, IndexTipOnThumbBoneTwo());
  world->RunFrames(2);
  ASSERT_EQ(Count(thumb2.m_Triggers, indexTip), 1);
  EXPECT_EQ(Count(thumb3.m_Triggers, indexTip), 0);
  EXPECT_TRUE(thumb2.IsIndexColliderThumb());  // the test itself is per collider
  EXPECT_FALSE(FingerOf(l, 0).IsThumbColliderIndex());
}

// The engine sends no end report for a collider that is destroyed or switched off; such a
// contact leaves the lists before the next physics step instead of staying listed for good.
TEST_F(ContactColliders, ContactsOfDestroyedOrSwitchedOffItemsAreDropped) {
  InteractionHandRig& r = AddHand(Hand::LEFT);
  world->Frame();
  Kova_Glove_Collider_Finger& tip = *r.Collider(1, 4);
  struct Row {
    const char* what;
    void (*end)(engine::World&, TestItem&);
  };
  const Row rows[] = {
      {"destroyed", [](engine::World& w, TestItem& t) { w.Destroy(t.object.get()); }},
      {"deactivated", [](engine::World&, TestItem& t) { t.object->SetActive(false); }},
      {"collider disabled",
       [](engine::World&, TestItem& t) {
         t.triggerBox->SetEnabled(false);
         t.object->GetComponent<engine::BoxCollider>()->SetEnabled(false);
       }},
  };
  int id = 30;
  for (const Row& row : rows) {
    TestItem item = MakeItem(*world, id++, TipPosition(r, 1), glm::vec3(0.01f));
    world->RunFrames(2);
    ASSERT_FALSE(tip.m_Triggers.empty()) << row.what;
    row.end(*world, item);
    world->Frame();  // a frame without a physics step: the entry no longer counts
    Kova_Id_Result ids;
    EXPECT_FALSE(FingerOf(r, 1).IsPinch2TailTrigger(ids)) << row.what;
    EXPECT_FALSE(FingerOf(r, 1).IsPinchTrigger(ids)) << row.what;
    world->RunFrames(3);  // and the next step drops it
    EXPECT_TRUE(tip.m_Triggers.empty()) << row.what;
  }
}

}  // namespace

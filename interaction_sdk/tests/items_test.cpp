// Interactive items: plane contact kept through trigger flicker, contact counts with another
// item's glove colliders, reset, rotation locks, position records, the ray distance, and the
// plug points of the registry and the state machine.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/world.h"
#include "interaction_scene.h"
#include "interaction_sdk/constants/interaction_layers.h"
#include "interaction_sdk/items/kova_item_registry.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/message/kova_interaction_manager.h"

namespace {

using namespace interaction_test;
using engine::RigidbodyConstraints;
using ::testing::ElementsAre;

// Shared ground for the item tests: a fresh world for each, with the process-wide state the items
// lean on (the message singleton, the layer names, two static plug points) set up before the test
// and put back after it.
class Items : public ::testing::Test {
 protected:
  void SetUp() override {
    Kova_Interaction_Message::ResetForTests();
    NameInteractionLayers();
    // The position record test relies on this step: it runs frames of the same 0.02 s, so that
    // each one holds a single fixed step and leaves a single record.
    world.SetFixedFrameTime(0.02f);
  }
  void TearDown() override {
    // The world is a member, so it is destroyed after TearDown, while a registry made inside a
    // test body is already gone by now. Clearing both static hooks here keeps the items that are
    // still alive from reaching it through them, and keeps the next test from inheriting them.
    Kova_Item_Registry::fullObjects = nullptr;
    Kova_Glove_Interaction_Item::stateFactory = nullptr;
    Kova_Interaction_Message::ResetForTests();
    engine::Physics::ResetLayerNamesForTests();
  }
  // A static table top on "KovaPlane" with its surface at y = 0.
  engine::BoxCollider& Table() {
    engine::GameObject& t = world.CreateObject("Table");
    t.SetLayer(Kova_Interaction_Const::PlaneLayer());
    // The box is 4 cm thick, so a centre 2 cm down puts the top face at 0. Sideways it ends at x =
    // 0.5, which the flicker test uses to slide an item off the edge.
    t.transform().SetPosition({0, -0.02f, 0});
    auto& box = t.AddComponent<engine::BoxCollider>();
    box.SetSize({1.0f, 0.04f, 1.0f});
    return box;
  }
  engine::World world;
};

// Follows one plane contact through its whole life: begun, reported as ended while nothing moved,
// ended for real but held pending, and dropped once the height has changed enough.
// IsPreNoTouchPlane is the pending stage, IsTrigger the contact that the item is told of.
TEST_F(Items, PlaneContactSurvivesTriggerFlickerAndEndsOnceTheItemDrops) {
  engine::BoxCollider& table = Table();
  // A kinematic cube whose trigger (4 mm larger) reaches into the table top.
  TestItem t = MakeItem(world, 1, {0, 0.0245f, 0}, glm::vec3(0.05f));
  world.RunFrames(3);
  Kova_Glove_Interaction_Item_Trigger& trigger = *t.trigger;
  ASSERT_TRUE(trigger.IsTrigger);
  EXPECT_EQ(trigger.planeTransform.get(), &table.transform());
  EXPECT_EQ(trigger.itemObject.get(), t.item.get());
  EXPECT_TRUE(t.item->isTouchPlane);
  EXPECT_TRUE(t.item->IsTouchPlane());

  // A flickering end report while resting changes nothing.
  trigger.OnTriggerEnd(table);
  world.RunFrames(3);
  EXPECT_TRUE(trigger.IsTrigger);
  EXPECT_TRUE(t.item->isTouchPlane);

  // Slid off the table at the same height: the engine reports the end, the support stays
  // until the item has moved vertically.
  engine::Transform& item = t.object->transform();
  // The cube now spans x = 0.575 to 0.625, clear of the table's edge at 0.5. Keeping y at 0.0245
  // separates the two conditions: the overlap is over, but there is no vertical movement yet.
  item.SetPosition({0.6f, 0.0245f, 0});
  world.RunFrames(3);
  EXPECT_TRUE(trigger.IsPreNoTouchPlane);
  EXPECT_TRUE(trigger.IsTrigger);
  item.SetPosition({0.6f, 0.0240f, 0});  // 0.5 mm lower: not yet
  world.RunFrames(1);
  EXPECT_TRUE(trigger.IsTrigger);
  // The distance is measured from the 0.0245 where the contact began, not from the previous frame:
  // 0.0245 - 0.0225 is 2 mm, past the 1 mm limit, whereas the step before came to only 0.5 mm.
  item.SetPosition({0.6f, 0.0225f, 0});  // 2 mm below where the contact began
  world.RunFrames(1);
  EXPECT_FALSE(trigger.IsTrigger);
  EXPECT_FALSE(trigger.IsPreNoTouchPlane);
  // The method already answers with the ended contact, while the field of nearly the same name is
  // refreshed once a frame and can lag by one. Code that needs the current answer has to call the
  // method.
  EXPECT_FALSE(t.item->IsTouchPlane());
  world.RunFrames(1);  // the item reads its trigger before the trigger updates
  EXPECT_FALSE(t.item->isTouchPlane);
}

// The solid cubes only meet face to face, at y = 0.0495 (0.0245 + 0.025 and 0.0745 - 0.025). It is
// the larger triggers that overlap, and each must store the id of the other item, not its own.
TEST_F(Items, ItemTriggersSenseEachOther) {
  Table();
  TestItem below = MakeItem(world, 1, {0, 0.0245f, 0}, glm::vec3(0.05f));
  TestItem above = MakeItem(world, 2, {0, 0.0745f, 0}, glm::vec3(0.05f));
  world.RunFrames(3);
  EXPECT_TRUE(above.trigger->IsTriggerObject);
  EXPECT_EQ(above.trigger->mTriggerObjectId, 1);
  EXPECT_EQ(below.trigger->mTriggerObjectId, 2);
  EXPECT_FALSE(above.trigger->IsTrigger) << "the upper cube does not reach the table";
}

// The method and the field differ here and cannot be swapped for each other: with an empty
// collider list the method answers true by default, while the field stays false even after a
// frame.
TEST_F(Items, WithoutItemCollidersTheItemCountsAsOnAPlaneButNotInItsFrameFlag) {
  engine::GameObject& o = world.CreateObject("Bare");
  o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  auto& item = o.AddComponent<Kova_Glove_Interaction_Item>();
  world.RunFrames(1);
  EXPECT_TRUE(item.itemColliders.empty());
  EXPECT_TRUE(item.IsTouchPlane());
  EXPECT_FALSE(item.isTouchPlane);
}

TEST_F(Items, CollisionsWithAnotherItemsGloveCollidersAreCounted) {
  // This item: a frozen dynamic body with a plain box (no interaction collider on it).
  engine::GameObject& self = world.CreateObject("Self");
  // The object stays inactive while it is put together, so that the item already has its id when
  // it becomes active. The other item below is built the same way.
  self.SetActive(false);
  auto& body = self.AddComponent<engine::Rigidbody>();
  // The body stays dynamic, but the freeze and the missing gravity hold it at the origin while
  // kinematic parts are pressed into it. The heights used below count on its top face staying at
  // 0.05.
  body.SetConstraints(RigidbodyConstraints::kFreezeAll);
  body.SetUseGravity(false);
  self.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.1f));
  auto& item = self.AddComponent<Kova_Glove_Interaction_Item>();
  item.idObject = 1;
  self.SetActive(true);
  // The other item: two solid glove colliders under a kinematic body.
  engine::GameObject& other = world.CreateObject("Other");
  other.SetActive(false);
  other.transform().SetPosition({0, 0.5f, 0});
  other.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  other.AddComponent<Kova_Glove_Interaction_Item>().idObject = 7;
  Kova_Glove_Interaction_Collider* parts[2];
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& p = world.CreateObject("Part" + std::to_string(i), &other.transform());
    // At 3 cm to either side, each 2 cm part covers 0.02 to 0.04 from the middle, inside the 0.05
    // half width of the face. Both therefore press on the same item without touching each other.
    p.transform().SetLocalPosition({i == 0 ? -0.03f : 0.03f, 0, 0});
    p.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.02f));
    parts[i] = &p.AddComponent<Kova_Glove_Interaction_Collider>();
  }
  other.SetActive(true);
  world.RunFrames(2);
  EXPECT_FALSE(item.IsInTouchIteOthermObject());

  // Both parts pressed into the item's top face.
  other.transform().SetPosition({0, 0.059f, 0});
  world.RunFrames(2);
  // The key is the other item's id and the value the number of its colliders in contact, so two
  // parts of item 7 make one entry of 2 and not two entries.
  EXPECT_THAT(item.otherColliderCount, ElementsAre(std::pair<const int32_t, int32_t>(7, 2)));
  EXPECT_EQ(parts[0]->m_Colliders.size(), 1u);

  // One part leaves: a count of 1, still touching.
  parts[1]->transform().SetLocalPosition({0.03f, 0.2f, 0});
  world.RunFrames(2);
  EXPECT_THAT(item.otherColliderCount, ElementsAre(std::pair<const int32_t, int32_t>(7, 1)));
  EXPECT_TRUE(item.IsInTouchIteOthermObject());

  // The other part is switched off: its removal broadcast drops the key at once.
  parts[0]->CloseCollider();
  EXPECT_TRUE(item.otherColliderCount.empty());
  EXPECT_FALSE(item.IsInTouchIteOthermObject());
}

// A glove collider remembers who hears of its collisions with an object; an item added to
// that object later still hears of the next one.
TEST_F(Items, AnItemAddedAfterAFirstTouchHearsOfTheNext) {
  engine::GameObject& self = world.CreateObject("Self");
  auto& body = self.AddComponent<engine::Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::kFreezeAll);
  body.SetUseGravity(false);
  self.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.1f));
  engine::GameObject& other = world.CreateObject("Other");
  other.SetActive(false);
  other.transform().SetPosition({0, 0.5f, 0});
  other.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  other.AddComponent<Kova_Glove_Interaction_Item>().idObject = 7;
  engine::GameObject& part = world.CreateObject("Part", &other.transform());
  part.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.02f));
  part.AddComponent<Kova_Glove_Interaction_Collider>();
  other.SetActive(true);
  world.RunFrames(2);
  other.transform().SetPosition({0, 0.059f, 0});  // a touch, heard by nobody on Self
  world.RunFrames(2);
  // The part has to leave first, so that the next press is a new contact with a begin of its own
  // for the item to hear.
  other.transform().SetPosition({0, 0.5f, 0});
  world.RunFrames(2);

  // Added after the part has already touched this object and found no item on it. If the part kept
  // that empty answer for good, the count below would stay empty in spite of the second touch.
  auto& item = self.AddComponent<Kova_Glove_Interaction_Item>();
  item.idObject = 1;
  other.transform().SetPosition({0, 0.059f, 0});
  world.RunFrames(2);
  EXPECT_THAT(item.otherColliderCount, ElementsAre(std::pair<const int32_t, int32_t>(7, 1)));
}

// The lift collider only marks the box that places a lifted item: pressed into another item it
// is not counted as that item's contact, and it listens to nothing.
TEST_F(Items, ALiftColliderIsAMarkerTheItemFindsAndNothingElse) {
  engine::GameObject& self = world.CreateObject("Self");
  self.SetActive(false);
  auto& body = self.AddComponent<engine::Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::kFreezeAll);
  body.SetUseGravity(false);
  self.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.1f));
  auto& item = self.AddComponent<Kova_Glove_Interaction_Item>();
  item.idObject = 1;
  self.SetActive(true);
  // The baseline is taken with the first item active and before the other object exists. An equal
  // count later shows that neither the marker nor the item carrying it has registered for this
  // message.
  const size_t listeners = Kova_Interaction_Message::GetInstance().ReceiverCount(
      Kova_MessageKey::messageObjectRemoveTrigger);

  // The other item carries its lift box on a child, as a flat box for the palm does.
  engine::GameObject& other = world.CreateObject("Other");
  other.SetActive(false);
  other.transform().SetPosition({0, 0.5f, 0});
  other.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  engine::GameObject& box = world.CreateObject("LiftBox", &other.transform());
  box.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.02f));
  // The marker sits on the child box in place of a glove collider, and before the item is added
  // and the object activated, so it is there to be found when the item looks through its children.
  auto& marker = box.AddComponent<Kova_Object_Lift_Collider>();
  auto& otherItem = other.AddComponent<Kova_Glove_Interaction_Item>();
  otherItem.idObject = 7;
  other.SetActive(true);
  EXPECT_EQ(otherItem.mLifeCollider.get(), &marker);
  EXPECT_EQ(Kova_Interaction_Message::GetInstance().ReceiverCount(
                Kova_MessageKey::messageObjectRemoveTrigger),
            listeners);

  // The same 1 mm press as in the counting test, so the boxes do collide. The map stays empty
  // because the box carries only a marker, not because the press missed.
  other.transform().SetPosition({0, 0.059f, 0});
  world.RunFrames(2);
  EXPECT_TRUE(item.otherColliderCount.empty());
  EXPECT_FALSE(item.IsInTouchIteOthermObject());
}

// A trigger whose contact ended keeps it until the item has moved more than 1 mm from where the
// contact began (so flicker does not count); at exactly 1 mm it still holds.
TEST_F(Items, AnEndedTriggerContactCountsOnceTheItemMovedBeyondAMillimetre) {
  engine::GameObject& owner = world.CreateObject("Owner");
  auto& item = owner.AddComponent<Kova_Glove_Interaction_Item>();
  engine::GameObject& o = world.CreateObject("Trigger");
  auto& trigger = o.AddComponent<Kova_Glove_Interaction_Item_Trigger>();
  trigger.itemObject = item;
  const float leave = Kova_Glove_Interaction_Item_Trigger::kLeaveHeight;
  const struct {
    const char* what;
    bool plane;  // the plane contact, else another item's trigger
    float moved;
    bool holds;
  } rows[] = {
      {"plane, exactly 1 mm", true, leave, true},
      {"plane, one step beyond", true, std::nextafter(leave, 1.f), false},
      {"item, exactly 1 mm", false, leave, true},
      {"item, one step beyond", false, std::nextafter(leave, 1.f), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // From 2^-9 m every height a millimetre or so lower is exact, and so is the difference.
    const float from = 0.001953125f;
    o.transform().SetPosition({0.f, from, 0.f});
    // Both contacts are set as standing, but the row marks only one of them as waiting to end. The
    // check at the bottom reads that one.
    trigger.IsTrigger = trigger.IsTriggerObject = true;
    trigger.IsPreNoTouchPlane = row.plane;
    trigger.IsPreNoTouchObject = !row.plane;
    trigger.TouchPlaneY = trigger.TouchObjectY = from;
    o.transform().SetPosition({0.f, from - row.moved, 0.f});
    // Guards the row itself: if the subtraction rounded by even one step, "exactly 1 mm" could
    // turn into "beyond" and the row would test the wrong side of the limit.
    ASSERT_EQ(std::abs(o.transform().position().y - from), row.moved);
    trigger.OnUpdate();
    EXPECT_EQ(row.plane ? trigger.IsTrigger : trigger.IsTriggerObject, row.holds);
  }
}

// Logs the internal messages an item sends.
struct MessageLog {
  std::vector<std::string> lines;
  void On(std::string_view key, const MessageParam& p1, const MessageParam& p2,
          const MessageParam& p3, const MessageParam&) {
    lines.push_back(std::string(key) + " " + std::to_string(p1.AsInt().value_or(-1)) + " " +
                    std::to_string(int(p2.AsHandType().value_or(EHandType::ENone))) +
                    (p3.absent() ? " -" : " set"));
  }
};

TEST_F(Items, ResetReturnsOrdinaryItemsToTheirEnabledPoseButNotButtons) {
  TestItem cube = MakeItem(world, 1, {0.1f, 0.2f, 0.3f}, glm::vec3(0.04f));
  TestItem button = MakeItem(world, 2, {0.5f, 0.2f, 0.3f}, glm::vec3(0.04f));
  // The type is changed after the item has been made, so the exception for buttons works only if
  // the type is read when the reset arrives.
  button.item->mObjectType = EObject_Type::EButton;
  MessageLog log;
  Kova_Interaction_Message::GetInstance().RegisterMessage(&log, &MessageLog::On,
                                                          Kova_MessageKey::messageObjectFreeMove);
  cube.object->transform().SetPosition({1, 1, 1});
  cube.object->transform().SetRotation(engine::EulerToQuat({0, 90, 0}));
  button.object->transform().SetPosition({2, 2, 2});

  // Dispensing runs the receivers at once, so the poses are checked without a frame in between, in
  // which the cube, no longer kinematic, could start to fall.
  Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageObjectReset);
  EXPECT_EQ(cube.object->transform().position(), glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(hands_test::SameRotation(cube.object->transform().rotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_FALSE(cube.object->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(button.object->transform().position(), glm::vec3(2, 2, 2));
  EXPECT_TRUE(button.object->GetComponent<engine::Rigidbody>()->isKinematic());
  // A single line for two items: the cube reports a free move with its id 1, and the button, left
  // where it was and still kinematic, reports nothing.
  EXPECT_THAT(log.lines, ElementsAre("messageObjectFreeMove 1 1 -"));

  // A disabled item no longer hears resets.
  cube.item->SetEnabled(false);
  cube.object->transform().SetPosition({1, 1, 1});
  Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageObjectReset);
  EXPECT_EQ(cube.object->transform().position(), glm::vec3(1, 1, 1));
}

// Locks do not nest. Each one saves the constraints it finds and then replaces them completely,
// and an unlock writes back what was saved last.
TEST_F(Items, RotationLockRestoresWhatTheLastLockSaved) {
  TestItem t = MakeItem(world, 1, {0, 1, 0}, glm::vec3(0.04f), true);
  engine::Rigidbody& body = *t.object->GetComponent<engine::Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::kFreezePositionY);
  t.item->SetIsLockRotation(true);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kFreezeRotation);
  t.item->SetIsLockRotation(true);  // saves the full rotation freeze
  // The second lock saved the freeze set by the first, so this unlock brings that freeze back. The
  // original freeze of position Y is lost, and the body stays locked after two locks and one
  // unlock.
  t.item->SetIsLockRotation(false);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kFreezeRotation);

  body.SetConstraints(RigidbodyConstraints::kFreezeRotationX);
  // A single lock and unlock gives the state back: the X rotation freeze is replaced during the
  // lock, not combined with it, and returns afterwards. CleanLock then clears it too instead of
  // restoring anything.
  t.item->SetIsLockPosition(true);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kFreezePosition);
  t.item->SetIsLockPosition(false);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kFreezeRotationX);
  t.item->CleanLock();
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kNone);

  auto& property = t.object->AddComponent<Kova_Object_Property>();
  property.SetRotation(true, false, true);
  EXPECT_EQ(body.constraints(),
            RigidbodyConstraints::kFreezeRotationX | RigidbodyConstraints::kFreezeRotationZ);
  property.SetRotation(true, true, true);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::kFreezeRotation);
}

TEST_F(Items, PositionIsRecordedEveryFixedStep) {
  TestItem t = MakeItem(world, 1, {0, 0, 0}, glm::vec3(0.04f));
  engine::Transform& item = t.object->transform();
  for (int i = 1; i <= 12; ++i) {
    item.SetPosition({0.01f * i, 0, 0});
    // The item is moved before the frame, so the fixed step inside it records the new position:
    // step i stores x = 0.01 * i.
    world.Frame(0.02f);  // one fixed step
  }
  const Kova_Position_Queue& q = t.item->mQueuePositionRecord;
  // Twelve steps were recorded but only the latest ten are kept. Steps 1 and 2 have dropped out at
  // the front, so the oldest is step 3 at x = 0.03 and the newest is step 12 at x = 0.12.
  ASSERT_EQ(q.size(), 10u);
  EXPECT_NEAR(q.back().position.x, 0.12f, 1e-6f);
  EXPECT_NEAR(q.back().mMoveVector.x, 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(q.back().mIntervalTime, 0.02f);
  EXPECT_NEAR(q.front().position.x, 0.03f, 1e-6f);
  t.item->CleanRecord();
  EXPECT_TRUE(t.item->mQueuePositionRecord.empty());
}

TEST_F(Items, RayDistanceCountsHitsOnTheItemAndItsChildrenOnly) {
  engine::Transform& palm = world.CreateObject("Palm").transform();
  engine::GameObject& itemObject = world.CreateObject("Lamp");
  itemObject.transform().SetPosition({0, 0, 1});
  auto& item = itemObject.AddComponent<Kova_Glove_Interaction_Item>();
  engine::GameObject& child = world.CreateObject("Shade", &itemObject.transform());
  auto& childBox = child.AddComponent<engine::BoxCollider>();
  childBox.SetSize({0.2f, 0.2f, 0.2f});
  engine::GameObject& grandchild = world.CreateObject("Bulb", &child.transform());
  auto& grandBox = grandchild.AddComponent<engine::BoxCollider>();
  grandBox.SetSize({0.2f, 0.2f, 0.2f});
  grandBox.SetEnabled(false);
  world.RunFrames(1);

  bool self = false;
  // The ray meets the near face of the child's box: the item stands at z = 1 and the box reaches
  // 0.1 towards the palm, hence 0.9. The form without the flag gives the plain distance between
  // the two positions, 1.0.
  EXPECT_NEAR(Kova_Interaction_Const::GetDistance(&palm, &item, self), 0.9f, 1e-4f);
  EXPECT_TRUE(self);
  EXPECT_NEAR(Kova_Interaction_Const::GetDistance(&palm, &item), 1.0f, 1e-6f);

  childBox.SetEnabled(false);
  grandBox.SetEnabled(true);
  world.RunFrames(1);
  // Only the grandchild's box is left in the way. A result of 0 here means that no hit counted,
  // not that the palm touches the item, so a caller has to look at the flag before using the
  // distance.
  EXPECT_EQ(Kova_Interaction_Const::GetDistance(&palm, &item, self), 0.0f);
  EXPECT_FALSE(self) << "a grandchild is not the item";

  grandBox.SetEnabled(false);
  world.RunFrames(1);
  EXPECT_EQ(Kova_Interaction_Const::GetDistance(&palm, &item, self), 0.0f);  // nothing hit
  EXPECT_FALSE(self);
  EXPECT_EQ(Kova_Interaction_Const::GetDistance(nullptr, &item, self), 0.0f);
  EXPECT_EQ(Kova_Interaction_Const::GetDistance(&palm, nullptr), 0.0f);
}

// A registry standing where the full-object manager goes.
struct Registry : Kova_Item_Registry {
  explicit Registry(engine::Transform& t) : manager(t) {}
  bool AddItem(int32_t id, Kova_Glove_Interaction_Item_Base& item) override {
    // An id that is present keeps its first item, because emplace does not overwrite. Adding the
    // same item again still succeeds, but a second item with id 4 finds the first one stored there
    // and gets false.
    auto [it, added] = items.emplace(id, &item);
    return added || it->second == &item;
  }
  Kova_Glove_Interaction_Item_Base* GetItem(int32_t id) const override {
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
  }
  void VisitItems(
      const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const override {
    for (auto& [id, item] : items) visit(*item);
  }
  engine::Transform& ManagerTransform() const override { return manager; }
  engine::Transform& manager;
  std::map<int32_t, Kova_Glove_Interaction_Item_Base*> items;
};

TEST_F(Items, EnabledItemsJoinTheManagerUnlessTheirIdIsTaken) {
  Registry registry(world.CreateObject("ObjectManager").transform());
  Kova_Item_Registry::fullObjects = &registry;
  TestItem first = MakeItem(world, 4, {0, 0, 0}, glm::vec3(0.04f));
  TestItem clash = MakeItem(world, 4, {1, 0, 0}, glm::vec3(0.04f));
  // Joining also moves the item's object under the manager's transform. The refused item keeps its
  // place at the root, and the registry goes on answering with the first.
  EXPECT_EQ(first.object->transform().parent(), &registry.manager);
  EXPECT_EQ(clash.object->transform().parent(), nullptr);
  EXPECT_EQ(registry.GetItem(4), first.item.get());
  EXPECT_THAT(first.item->itemColliders, ElementsAre(first.collider));
  EXPECT_EQ(first.collider->itemObject.get(), first.item.get());
}

// Records what the item asks of its state machine.
struct RecordingStates : Kova_Object_State_Part {
  std::vector<std::string>* log;
  E_Object_State current = E_Object_State::EStatic;
  void Update(float) override {}
  void FixedUpdate(float) override {}
  E_Object_State GetState() const override { return current; }
  KovaObjectMoveType GetMoveType() const override { return KovaObjectMoveType::ENone; }
  void ChangeState(E_Object_State s, bool force) override {
    current = s;
    log->push_back("state " + std::to_string(int(s)) + (force ? " forced" : ""));
  }
  void StopThrowMove(bool) override { log->push_back("stop"); }
  void SetPinchHand(Kova_Glove_Interaction_Hand*) override { log->push_back("pinch hand"); }
  void SetLiftHand(Kova_Glove_Interaction_Hand*) override { log->push_back("lift hand"); }
  void ResetPreTransform() override { log->push_back("reset pose"); }
  void SetStaticTouchObject(bool) override { log->push_back("touch object"); }
  void StartFreeMove(engine::Transform*) override { log->push_back("free"); }
  void StartPlaneMove(const engine::Collision*) override { log->push_back("plane"); }
  void CalculateThrowMove(Kova_Position_Queue& q, Kova_Glove_Collider_Palm*,
                          Kova_Glove_Interaction_Hand*) override {
    // Logs the queue's length at the moment of the call, which shows that the item hands over its
    // records before it empties them.
    log->push_back("throw from " + std::to_string(q.size()));
  }
};

// The factory lambda captures nothing, so it reaches the test's log through this pointer, which is
// valid only while that test's local vector exists.
std::vector<std::string>* gStateLog = nullptr;

TEST_F(Items, ChangeOperationsDriveTheStateMachineAndPublishObjectEvents) {
  std::vector<std::string> calls;
  gStateLog = &calls;
  Kova_Glove_Interaction_Item::stateFactory = [](Kova_Glove_Interaction_Item&) {
    auto s = std::make_unique<RecordingStates>();
    s->log = gStateLog;
    return std::unique_ptr<Kova_Object_State_Part>(std::move(s));
  };
  auto& manager = world.CreateObject("Interaction").AddComponent<KovaInteractionManager>();
  std::vector<std::string> events;
  manager.mMessage.RegisterMessage(
      &events, "log",
      [&events](std::string_view, const AppMessageParam& p, const AppMessageParam&) {
        // The parameter is a variant holding a pointer to the event data. The fields are copied
        // into text during the callback, as "object id, hand, event type", so nothing depends on
        // the data afterwards.
        auto* o =
            std::get<const Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data*>(
                p);
        events.push_back(std::to_string(o->mObjectId) + " " + std::to_string(int(o->mHandType)) +
                         " " + std::to_string(int(o->mEventType)));
      },
      Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent);
  Table();
  TestItem t = MakeItem(world, 9, {0, 0.5f, 0}, glm::vec3(0.04f));
  world.RunFrames(3);
  Kova_Glove_Interaction_Item& item = *t.item;
  // Has to be read before the throw, which empties the queue. The assertion below makes sure there
  // was something to hand over, as "throw from 0" would prove little.
  const std::string recorded = "throw from " + std::to_string(item.mQueuePositionRecord.size());
  ASSERT_GT(item.mQueuePositionRecord.size(), 0u);

  item.changeThrowMove(nullptr);
  EXPECT_TRUE(item.mQueuePositionRecord.empty());
  item.changePinch(nullptr);
  item.changeStatic(EHandType::EHandRight, true);
  // A different method from the one above, though the names differ only in the case of one letter:
  // this one takes a third argument and forces the state change, which the log shows as "state 1
  // forced".
  item.changestatic(EHandType::EHandLeft, true, true);
  item.changePoke(EHandType::EHandRight);
  // Landing on the plane stops a flight.
  t.object->transform().SetPosition({0, 0.02f, 0});
  world.RunFrames(1);
  EXPECT_EQ(item.state, E_Object_State::EPoke);
  EXPECT_THAT(calls,
              ElementsAre("state 2", recorded, "state 3", "pinch hand", "state 1", "reset pose",
                          "state 1 forced", "touch object", "state 6", "stop"));
  // Five operations give four events: the throw and the pinch, both without a hand, publish only
  // one between them. The two static changes differ just in the hand, 2 for right and 1 for left.
  EXPECT_THAT(events, ElementsAre("9 0 4", "9 2 7", "9 1 7", "9 2 2"));
  gStateLog = nullptr;
}

}  // namespace

// An item at rest lets the per-frame hooks of its parts rest, and whatever gives them work wakes
// them in time to do it as they would have awake.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "object_scene.h"

namespace {

using namespace object_test;
using ::testing::ElementsAre;

struct Parts {
  Kova_Glove_Interaction_Item* item;
  Kova_Interaction_Item_Collider* collider;
  Kova_Glove_Interaction_Item_Trigger* trigger;
  bool AllQuiet() const {
    return item->quietHooks() != 0 && collider->quietHooks() != 0 && trigger->quietHooks() != 0;
  }
  bool AllAwake() const {
    return item->quietHooks() == 0 && collider->quietHooks() == 0 && trigger->quietHooks() == 0;
  }
};

// What happens to a resting item, and the first application event that follows.
struct Disturbance {
  const char* name;
  std::function<void(Item&, engine::World&)> act;
  EEventObjectType event;
  friend void PrintTo(const Disturbance& d, std::ostream* os) { *os << d.name; }
};

class ItemRest : public ObjectScene, public ::testing::WithParamInterface<Disturbance> {
 protected:
  Parts Resting(Item& cube) {
    auto* collider =
        cube.item->gameObject().GetComponentInChildren<Kova_Interaction_Item_Collider>();
    Parts p{cube.item, collider, collider->trigger.get()};
    return p;
  }
};

TEST_P(ItemRest, PartsRestWithTheBodyAndWakeForWhatGivesThemWork) {
  AddTable();
  Item cube = AddItem(1, {0.f, 0.025f, 0.f});
  world.RunFrames(20);
  Parts parts = Resting(cube);
  ASSERT_NE(parts.trigger, nullptr);
  EXPECT_FALSE(parts.AllQuiet()) << "awake while the body is";
  world.RunFrames(150);  // three seconds: the body falls asleep after two
  ASSERT_TRUE(cube.body->IsSleeping());
  EXPECT_TRUE(parts.AllQuiet());
  EXPECT_EQ(cube.item->mQueuePositionRecord.size(), 10u) << "the records are full and kept";
  trace.events.clear();

  GetParam().act(cube, world);
  EXPECT_TRUE(parts.AllAwake());
  world.RunFrames(2);
  ASSERT_FALSE(trace.events.empty());
  EXPECT_EQ(trace.events.front().kind, "object");
  EXPECT_EQ(trace.events.front().type, static_cast<int>(GetParam().event));
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, ItemRest,
    ::testing::Values(
        // Slid 2 cm along the table by hand: the static state sees it slide.
        Disturbance{"Moved",
                    [](Item& c, engine::World&) {
                      c.item->transform().SetPosition(c.item->transform().position() +
                                                      glm::vec3(0.02f, 0.f, 0.f));
                    },
                    EEventObjectType::EMove},
        // A kinematic box pushed into its side: the contact wakes it, the push slides it.
        Disturbance{"Touched",
                    [](Item& c, engine::World& w) {
                      engine::GameObject& pusher = w.CreateObject("Pusher");
                      pusher.transform().SetPosition(c.item->transform().position() +
                                                     glm::vec3(0.06f, 0.f, 0.f));
                      pusher.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
                      pusher.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.05f));
                      w.RunFrames(1);
                      pusher.transform().SetPosition(c.item->transform().position() +
                                                     glm::vec3(0.02f, 0.f, 0.f));
                      w.RunFrames(2);
                    },
                    EEventObjectType::EMove},
        // A message of the manager: the change operation wakes it.
        Disturbance{"Changed",
                    [](Item& c, engine::World&) {
                      Kova_Interaction_Message::GetInstance().DispenseMessage(
                          Kova_MessageKey::messageObjectchangeClap, c.item->idObject, nullptr);
                    },
                    EEventObjectType::EClap}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

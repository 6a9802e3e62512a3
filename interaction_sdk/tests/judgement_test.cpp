// The judgement's choice among candidate objects, by distance from the palm.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "object_scene.h"

namespace {

using namespace object_test;

// Simple items by id, standing in for the simple-object manager's registry.
class SimpleItems : public Kova_Item_Registry {
 public:
  // Keeps only a reference to the transform, so the transform must outlive the registry; items are
  // likewise held by pointer and never owned.
  explicit SimpleItems(engine::Transform& at) : at_(at) {}
  // emplace leaves an existing entry alone, so a different item under a taken id is refused with
  // false, while adding the same item again still returns true.
  bool AddItem(int32_t id, Kova_Glove_Interaction_Item_Base& item) override {
    return items_.emplace(id, &item).first->second == &item;
  }
  Kova_Glove_Interaction_Item_Base* GetItem(int32_t id) const override {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
  }
  void VisitItems(
      const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const override {
    // The map is ordered, so items are visited by ascending id, whatever the order they were added
    // in.
    for (auto& [id, item] : items_) visit(*item);
  }
  engine::Transform& ManagerTransform() const override { return at_; }

 private:
  engine::Transform& at_;
  std::map<int32_t, Kova_Glove_Interaction_Item_Base*> items_;
};

struct ChoiceCase {
  const char* name;
  Kova_Id_List candidates;
  int32_t expected;
};

class Judgement : public ObjectScene {
 protected:
  void TearDown() override {
    // The test's local registry is already destroyed when this runs, so the static pointer is
    // cleared before the base tear-down can reach through it.
    Kova_Item_Registry::simpleObjects = nullptr;
    ObjectScene::TearDown();
  }
};

TEST_F(Judgement, NearestChoiceTakesTheClosestPinchableCandidate) {
  BareHand hand = AddHand(true, {0.f, 1.f, 0.f});
  auto* judgement = Kova_Glove_Interaction_State::Of(hand.hand)->mJudgeMent.get();
  const glm::vec3 palm = hand.palm->transform().position();
  // The length of `offset` is the distance being judged. The property keeps its defaults, which
  // the cases rely on to allow pinching.
  auto pinchable = [&](int32_t id, const glm::vec3& offset) {
    Item item = AddItem(id, palm + offset);
    item.item->gameObject().AddComponent<Kova_Object_Property>();
  };
  pinchable(1, {0.1f, 0.f, 0.f});
  pinchable(2, {0.f, 0.f, 0.1f});  // as far as 1
  pinchable(3, {0.05f, 0.f, 0.f});
  AddItem(4, palm + glm::vec3(0.01f, 0.f, 0.f));  // no property: never chosen
  pinchable(5, {30.f, 0.f, 0.f});                 // beyond 20 m
  // A simple item that refuses pinching, near the palm.
  SimpleItems simple(manager->transform());
  Kova_Item_Registry::simpleObjects = &simple;
  engine::GameObject& s = world.CreateObject("Simple");
  s.transform().SetPosition(palm + glm::vec3(0.02f, 0.f, 0.f));
  auto& base = s.AddComponent<Kova_Glove_Interaction_Item_Base>();
  // At 0.02 m this item is nearer than 3 at 0.05 m, so distance alone would favour it.
  s.AddComponent<Kova_Simple_Object_Property>().IsPinch = false;
  simple.AddItem(-7, base);

  const ChoiceCase cases[] = {
      {"equal distances keep the earlier id", {1, 2}, 1},
      {"the nearer one later in the list", {1, 3}, 3},
      {"an item without a property", {4}, kNoObjectId},
      {"an item without a property beside a pinchable one", {4, 1}, 1},
      {"unknown ids are skipped", {999, 2}, 2},
      {"too far away", {5}, kNoObjectId},
      {"a simple item that refuses ends the scan", {-7, 3}, kNoObjectId},
      {"after a pinchable one it keeps that one", {1, -7, 3}, 1},
  };
  // Order within a list matters: in {1, -7, 3} item 1 at 0.1 m is taken first, -7 stops the scan,
  // and the nearer 3 is never weighed.
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(judgement->NearestChoice(c.candidates), c.expected) << c.name;
  }
}

}  // namespace

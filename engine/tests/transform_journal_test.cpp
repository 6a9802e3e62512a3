// The World's journal of changed transforms, seen from inside: what its reader is handed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "../src/world_impl.h"
#include "engine/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes the moves, parent changes and layer changes that the journal can record, but adds no
// consumer, so nothing may pile up over a hundred frames.
TEST(TransformJournal, AWorldWithoutPhysicsKeepsNoList) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& child = world.CreateObject("Child", &root.transform());
  for (int i = 0; i < 100; ++i) {
    root.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    // Even passes detach the child and odd ones put it back, so every pass really changes the
    // parent.
    child.transform().SetParent(i % 2 == 0 ? nullptr : &root.transform());
    child.SetLayer(i % 32);
    world.Frame();
  }
  const TransformJournal& journal = world.impl().journal;
  EXPECT_FALSE(journal.on());
  EXPECT_EQ(journal.size(), 0u);
}

TEST(TransformJournal, HandsEachChangedTransformOnceAndNullsOneThatWent) {
  World world;
  GameObject& moved = world.CreateObject("Moved");
  GameObject& going = world.CreateObject("Going");
  GameObject& goingChild = world.CreateObject("GoingChild", &going.transform());
  GameObject& relayered = world.CreateObject("Relayered");
  TransformJournal& journal = world.impl().journal;
  journal.AddConsumer();

  moved.transform().SetLocalPosition({1, 0, 0});
  going.transform().SetLocalRotation(glm::angleAxis(1.f, glm::vec3(0, 1, 0)));
  moved.transform().SetLocalScale(glm::vec3(2.f));
  goingChild.transform().SetLocalPosition({0, 1, 0});
  relayered.SetLayer(4);
  relayered.SetLayer(4);  // no change
  moved.transform().SetParent(&relayered.transform());
  // Seven calls touched four transforms: the repeated changes of moved share its first entry.
  EXPECT_EQ(journal.size(), 4u);
  world.Destroy(going);
  world.Frame();  // `going` and its child go at the end of the frame

  std::vector<Transform*> taken;
  journal.Take(taken);
  // Entries come in the order of first change. A destroyed transform keeps its place as null, so a
  // reader must check each pointer.
  EXPECT_THAT(taken, ElementsAre(&moved.transform(), nullptr, nullptr, &relayered.transform()));
  // The second Take also shows that the vector's old contents are replaced, not added to.
  journal.Take(taken);
  EXPECT_THAT(taken, IsEmpty());
  moved.transform().SetLocalPosition({2, 0, 0});  // a new round records it again
  EXPECT_EQ(journal.size(), 1u);

  // With the last consumer gone, the entry still waiting is dropped and later changes are not
  // recorded.
  journal.RemoveConsumer();
  EXPECT_EQ(journal.size(), 0u);
  moved.transform().SetLocalPosition({3, 0, 0});
  EXPECT_EQ(journal.size(), 0u);
}

}  // namespace
}  // namespace engine

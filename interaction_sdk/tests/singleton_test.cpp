/*
 * Checks that a per-type singleton is found in the scene or created on demand, and that keeping
 * one instance across loads gets rid of a second.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "interaction_sdk/managers/singleton_behaviour.h"

namespace {

using namespace Kova_Interaction_Core;

class SceneSwitcher : public SingletonBehaviour<SceneSwitcher> {};

class Singleton : public ::testing::Test {
 protected:
  void SetUp() override { SceneSwitcher::ResetForTests(); }
  void TearDown() override { SceneSwitcher::ResetForTests(); }
  engine::World world;
};

TEST_F(Singleton, InstanceFindsTheSceneOneOrCreatesAnObjectNamedAfterTheType) {
  EXPECT_FALSE(SceneSwitcher::DoesExist());
  SceneSwitcher* created = SceneSwitcher::Instance(world);
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created->gameObject().name().find("SceneSwitcher"), std::string::npos);
  EXPECT_EQ(SceneSwitcher::Instance(world), created);
  EXPECT_TRUE(SceneSwitcher::DoesExist());

  // Only the static record is cleared; the object stays in the world, so the next call must find
  // it again and not create another.
  SceneSwitcher::ResetForTests();
  EXPECT_EQ(SceneSwitcher::Instance(world), created) << "the active one in the scene is found";
}

TEST_F(Singleton, DontDestroyKeepsTheInstanceAndRemovesADuplicate) {
  SceneSwitcher* kept = SceneSwitcher::Instance(world);
  auto& duplicate = world.CreateObject("Other").AddComponent<SceneSwitcher>();
  kept->DontDestroy();
  duplicate.DontDestroy();
  // The duplicate is counted only after a frame, which gives its removal time to take effect.
  world.Frame();
  EXPECT_TRUE(kept->gameObject().keepAcrossLoads());
  EXPECT_EQ(world.FindObjectsOfType<SceneSwitcher>().size(), 1u);
  EXPECT_EQ(SceneSwitcher::Instance(world), kept);
}

}  // namespace

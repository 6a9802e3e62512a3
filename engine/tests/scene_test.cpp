// Weak references and scenes: destruction, loads at the end of the frame, kept objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"
#include "recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using engine_test::LifeRecorder;
using ::testing::ElementsAre;

namespace {

// A component on a kept object that points into a scene about to be unloaded, to show that both
// references turn absent on their own.
struct Holder : engine::Component {
  Ref<GameObject> target;
  Ref<LifeRecorder> recorder;
};

TEST(Ref, ReadsAsAbsentOnceTheTargetIsDestroyed) {
  World world;
  std::vector<std::string> log;
  GameObject& obj = world.CreateObject("Target");
  auto& rec = obj.AddComponent<LifeRecorder>(log, "t");
  Ref<GameObject> toObject = obj;
  Ref<LifeRecorder> toRecorder = rec;
  Ref<engine::Component> asBase = toRecorder;
  Ref<engine::Transform> toTransform = obj.transform();

  world.Destroy(obj);
  EXPECT_EQ(toObject.get(), &obj);  // still there until the end of the frame
  world.Frame(0.01f);
  EXPECT_FALSE(toObject);
  EXPECT_EQ(toRecorder.get(), nullptr);
  EXPECT_EQ(asBase.get(), nullptr);
  EXPECT_FALSE(toTransform);

  // A new object may reuse the slot; old handles still read as absent.
  GameObject& next = world.CreateObject("Next");
  EXPECT_FALSE(toObject);
  EXPECT_EQ(Ref<GameObject>(next).get(), &next);
  // Both objects may have had the same slot, so equality cannot rest on the slot alone.
  EXPECT_NE(Ref<GameObject>(next), toObject);
}

TEST(Ref, HandlesOutliveTheirWorld) {
  Ref<GameObject> ref;
  {
    // The inner block ends the world while ref lives on; reading ref afterwards must not depend on
    // the dead world.
    World world;
    ref = world.CreateObject("Gone");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
}

TEST(Ref, EmptyAndDefaultHandles) {
  Ref<GameObject> none;
  Ref<GameObject> null = nullptr;
  EXPECT_FALSE(none);
  EXPECT_EQ(none, null);
  EXPECT_EQ(none.get(), nullptr);
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(0.01f);
    // The builder runs when the scene is loaded, not here, which is why Menu cannot be found
    // before the first Frame. It captures this to reach log.
    world.RegisterScene("Calibration", [this](World& w) {
      GameObject& menu = w.CreateObject("Menu");
      menu.AddComponent<LifeRecorder>(log, "menu");
      w.CreateObject("Panel", &menu.transform());
    });
    world.RegisterScene("TableScene_1", [this](World& w) {
      w.CreateObject("Table").AddComponent<LifeRecorder>(log, "table");
    });
  }
  // Declared before world and so destroyed after it: recorders still in the world at the end of a
  // test have a log to write to.
  std::vector<std::string> log;
  World world;
};

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
  EXPECT_TRUE(world.LoadScene("Calibration"));
  EXPECT_EQ(world.Find("Menu"), nullptr);
  world.Frame();
  EXPECT_EQ(world.activeSceneName(), "Calibration");
  ASSERT_NE(world.Find("Menu"), nullptr);

  GameObject& host = world.CreateObject("Host");
  GameObject& hostChild = world.CreateObject("HostChild", &host.transform());
  world.DontDestroyOnLoad(hostChild);  // keeps the whole hierarchy, from its root
  auto& holder = host.AddComponent<Holder>();
  holder.target = world.Find("Menu");
  holder.recorder = world.Find("Menu")->GetComponent<LifeRecorder>();
  world.Frame();
  // Drops the lines left by loading Calibration, so the check below sees the scene switch alone.
  log.clear();

  std::vector<std::string> loaded;
  world.sceneLoaded.Add(nullptr, "test", [&](const std::string& name) { loaded.push_back(name); });
  world.LoadScene("TableScene_1");
  world.Frame();
  // The old scene is taken down before the new one is built. Host and its child have no recorder,
  // so they add no lines.
  EXPECT_THAT(log, ElementsAre("menu:disable", "menu:destroy", "table:wake", "table:enable"));
  EXPECT_THAT(loaded, ElementsAre("TableScene_1"));
  EXPECT_EQ(world.activeSceneName(), "TableScene_1");
  EXPECT_EQ(world.Find("Panel"), nullptr);
  EXPECT_NE(world.Find("Host"), nullptr);
  EXPECT_NE(world.Find("HostChild"), nullptr);
  // The kept object's references into the old scene read as absent.
  EXPECT_FALSE(holder.target);
  EXPECT_FALSE(holder.recorder);
}

TEST_F(Scenes, UnknownSceneIsRefusedWithALogLine) {
  engine::LogCapture capture;
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  world.Frame();
  // The refused load leaves nothing pending: after the frame the name is still empty, as no scene
  // was loaded before.
  EXPECT_EQ(world.activeSceneName(), "");
  EXPECT_THAT(capture.texts(engine::LogLevel::kError),
              ElementsAre("Scene \"Nowhere\" cannot be loaded: it is not registered"));
}

TEST_F(Scenes, ComponentLoadingASceneFromItsUpdate) {
  struct Switcher : engine::Component {
    void OnUpdate() override {
      // The call comes in the middle of the update, so the switch must wait for the end of the
      // frame.
      if (world().input().GetKeyDown(engine::Key::kAlpha1)) world().LoadScene("TableScene_1");
    }
  };
  auto keys = std::make_shared<engine::ManualInputSource>();
  world.SetInputSource(keys);
  world.LoadScene("Calibration");
  world.Frame();
  GameObject& manager = world.CreateObject("SceneManager");
  manager.AddComponent<Switcher>();
  world.DontDestroyOnLoad(manager);
  world.Frame();
  // Tapped before the frame, the key reads as down in its update, and the load requested there
  // finishes in that same frame.
  keys->TapKey(engine::Key::kAlpha1);
  world.Frame();
  EXPECT_EQ(world.activeSceneName(), "TableScene_1");
  EXPECT_NE(world.Find("SceneManager"), nullptr);
  EXPECT_NE(world.Find("Table"), nullptr);
}

}  // namespace

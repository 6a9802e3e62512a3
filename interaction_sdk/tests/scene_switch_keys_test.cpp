// The number keys of the scene switch: which scene each loads, and the one that wins when both
// go down in the same frame.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/world.h"
#include "interaction_sdk/ui/kova_interaction_scene_manager.h"

namespace {

using engine::Key;
using Kova_Interaction_Core::KovaInteractionSceneManager;

// Each row gets its own world and input source, and the scene builders count their runs, so a
// second load shows even when the right scene ends up active.
TEST(SceneSwitchKeys, EachKeyLoadsItsSceneOnceAndOneWinsOverTwo) {
  const struct {
    const char* what;
    std::vector<Key> keys;  // going down in the same frame
    const char* scene;
  } cases[] = {
      {"1", {Key::kAlpha1}, "TableScene_1"},
      {"keypad 1", {Key::kKeypad1}, "TableScene_1"},
      {"2", {Key::kAlpha2}, "Calibration"},
      {"keypad 2", {Key::kKeypad2}, "Calibration"},
      {"1 and 2", {Key::kAlpha1, Key::kAlpha2}, "TableScene_1"},
      {"2 and keypad 1", {Key::kAlpha2, Key::kKeypad1}, "TableScene_1"},
      {"keypad 2 and keypad 1", {Key::kKeypad2, Key::kKeypad1}, "TableScene_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KovaInteractionSceneManager::ResetForTests();
    engine::World world;
    auto keys = std::make_shared<engine::ManualInputSource>();
    world.SetInputSource(keys);
    world.SetFixedFrameTime(0.02f);
    std::map<std::string, int> built;
    for (const char* name : {"Start", "TableScene_1", "Calibration"}) {
      // The builder runs after this loop has moved on, so it copies the name pointer; the counts
      // are shared by reference.
      world.RegisterScene(name, [&built, name](engine::World& w) {
        ++built[name];
        w.CreateObject("SceneSwitch").AddComponent<KovaInteractionSceneManager>();
      });
    }
    world.LoadScene("Start");
    world.RunFrames(2);
    // No frame runs between the taps, so a pair arrives together; the rows that list a 2 key first
    // show that tap order does not decide.
    for (Key k : c.keys) keys->TapKey(k);
    world.RunFrames(3);
    EXPECT_EQ(world.activeSceneName(), c.scene);
    // For "1 and 2" this is 1 + 0; loading both would give 2. Indexing a scene never built yields
    // 0.
    EXPECT_EQ(built["TableScene_1"] + built["Calibration"], 1) << "one load a frame";
    EXPECT_EQ(world.FindObjectsOfType<KovaInteractionSceneManager>(true).size(), 1u);
  }
  KovaInteractionSceneManager::ResetForTests();
}

}  // namespace

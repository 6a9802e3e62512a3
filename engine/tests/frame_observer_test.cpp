// The frame observer: told once a frame, with the frame's time, input and poses in, before any
// component's hook of that frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "recorder.h"

namespace {

TEST(FrameObserver, IsToldEachFramesTimeInputAndPosesBeforeItsHooks) {
  std::vector<std::string> log;  // outlives the world, whose components note into it as it goes
  engine::World world;
  world.CreateObject("o").AddComponent<engine_test::Recorder>(log, "o");
  auto input = std::make_shared<engine::ManualInputSource>();
  world.SetInputSource(input);
  world.SetFrameObserver([&log](const engine::Time& time, const engine::InputState& state,
                                const engine::PoseProvider& poses) {
    log.push_back("observer " + std::to_string(time.frameCount()) + " dt " +
                  std::to_string(time.frameDeltaTime()).substr(0, 4) + " key " +
                  (state.keys.test(static_cast<size_t>(engine::Key::kA)) ? "A" : "-") + " head " +
                  std::to_string(poses.pose(engine::TrackedDevice::kHead).position.y).substr(0, 3));
  });
  engine::Pose head;
  head.position.y = 1.5f;
  world.poseProvider().SetPose(engine::TrackedDevice::kHead, head);
  world.RunFrames(1);
  log.clear();
  input->TapKey(engine::Key::kA);
  world.Frame(0.25f);
  world.SetFrameObserver({});  // cleared: the next frame's hooks alone
  world.Frame(0.25f);
  std::erase(log, "o:fixed");  // the physics steps of the frame; their place is not the point
  EXPECT_THAT(log, ::testing::ElementsAre("observer 2 dt 0.25 key A head 1.5", "o:update", "o:late",
                                          "o:draw", "o:update", "o:late", "o:draw"));
}

}  // namespace

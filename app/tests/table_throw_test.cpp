// A throw on the table: the release velocity against our own estimate from the path the pinched
// cube followed, its flight, its landing and its rest on the table top.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "table_test_support.h"

namespace table_test {
namespace {

using ::testing::ElementsAre;

// The watched object's world position at every fixed step, where the items record theirs.
class StepPositions : public engine::Component {
 public:
  engine::Ref<engine::GameObject> watched;
  std::deque<glm::vec3> positions;
  void OnFixedUpdate() override {
    if (engine::GameObject* o = watched.get()) positions.push_back(o->transform().position());
  }
};

// The weighted mean velocity of the last ten steps, the newest weighing most (weights 1..10).
glm::vec3 ReleaseEstimate(const std::deque<glm::vec3>& p, float step) {
  glm::vec3 moved(0.0f);
  float time = 0.0f;
  const size_t n = std::min<size_t>(10, p.size() - 1);
  for (size_t k = 0; k < n; ++k) {
    const size_t i = p.size() - n + k;
    const float w = static_cast<float>(k + 1);
    moved += w * (p[i] - p[i - 1]);
    time += w * step;
  }
  return moved / time;
}

TEST_F(TableSceneTest, AThrownCubeFliesWithTheHandsLastVelocityAndComesToRestOnTheTable) {
  const int32_t id = kova_app::kCube5;
  auto& watch = world.CreateObject("Watch").AddComponent<StepPositions>();
  watch.watched = scene.ItemObject(id);
  player().Play(Side::kLeft,
                puppeteer().PinchThrow(Side::kLeft, stage->TargetOf(id), {0.0f, 0.5f, 0.6f}));
  ASSERT_TRUE(stage->RunTo(Side::kLeft, "swing"));
  ASSERT_EQ(Item(id).state, E_Object_State::EPinch);
  ASSERT_TRUE(driver->FramesUntil([&] { return Item(id).state == E_Object_State::EMove; }, 2.0f));

  // The first throw step, on the next frame, sets the body's velocity: across, the estimate
  // itself; upwards, less one frame of the reduced gravity.
  const glm::vec3 expected = ReleaseEstimate(watch.positions, 0.02f);
  driver->Frame();
  const glm::vec3 v = scene.ItemObject(id)->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_GT(expected.z, 0.3f);  // the swing really went forward
  EXPECT_NEAR(v.x, expected.x, 1e-3f);
  EXPECT_NEAR(v.z, expected.z, 1e-3f);
  EXPECT_NEAR(v.y, expected.y - 9.81f * 8.1f / 9.8f * kFrameTime, 2e-3f);

  // It lands on the table ahead of the release and lies there, not in it.
  const glm::vec3 released = PositionOf(id);
  float lowest = released.y;
  ASSERT_TRUE(driver->FramesUntil(
      [&] {
        lowest = std::min(lowest, PositionOf(id).y);
        return Item(id).state == E_Object_State::EStatic;
      },
      4.0f));
  EXPECT_THAT(events,
              ElementsAre(ObjectEventOf(EEventObjectType::EPinch, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::EPinch, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EMove, id, EHandType::EHandLeft),
                          HandEventOf(EEventHandType::EThrow, id, EHandType::EHandLeft),
                          ObjectEventOf(EEventObjectType::EStatic, id, EHandType::EHandLeft)));
  const glm::vec3 end = PositionOf(id);
  EXPECT_GT(end.z, released.z + 0.05f);
  EXPECT_GT(lowest, kova_app::kTableTop + 0.025f - 0.004f);
  EXPECT_NEAR(end.y, kova_app::kTableTop + 0.025f, 0.003f);
}

}  // namespace
}  // namespace table_test

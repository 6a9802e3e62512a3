// The object movement: the throw estimate from the recorded positions, the throw integration,
// and the rest detection of a slide.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/movement/kova_physics_calculate_utilities.h"
#include "interaction_sdk/movement/kova_plane.h"
#include "object_scene.h"

namespace {

using namespace object_test;

// Checks the motion of released objects on hand-made position records, on a cube stepped frame by
// frame, and in plain velocity formulas. Records builds entries of new position, old position and
// duration, where each starts at the end of the one before, so their average velocity is move /
// dt. Throw feeds such a queue to the move state, and the tests read the body's velocity after
// each frame. The slide test instead rewrites the item's own history and calls Update itself.
Kova_Position_Queue Records(int count, const glm::vec3& move, float dt) {
  Kova_Position_Queue records;
  glm::vec3 at{0.f};
  for (int i = 0; i < count; ++i) {
    records.emplace_back(at + move, at, dt);
    at += move;
  }
  return records;
}

struct ThrowCase {
  const char* name;
  Kova_Position_Queue records;
  glm::vec3 expected;
};

TEST(ThrowReleaseVelocity, WeightedAverageOfTheRecordsOrTheFallback) {
  const glm::vec3 palm{0.f, 1.f, 0.f};
  const glm::vec3 anchor{0.f, 1.f, 2.f};  // the fallback points along +z
  Kova_Position_Queue mixed;
  // Moves of 0.02 and 0.04 in 0.02 s each are 1 and 2 m/s; weighted 1 and 2 they give 0.1 / 0.06 =
  // 1.67, where a plain mean would give 1.5.
  mixed.emplace_back(glm::vec3{0.02f, 0, 0}, glm::vec3{0.f}, 0.02f);          // weight 1
  mixed.emplace_back(glm::vec3{0.06f, 0, 0}, glm::vec3{0.02f, 0, 0}, 0.02f);  // weight 2
  const ThrowCase cases[] = {
      {"no records", {}, {0.f, 0.f, kFallbackThrowSpeed}},
      {"one record", Records(1, {0.1f, 0.f, 0.f}, 0.02f), {0.f, 0.f, kFallbackThrowSpeed}},
      {"ten identical records", Records(10, {0.01f, 0.02f, -0.004f}, 0.02f), {0.5f, 1.f, -0.2f}},
      // (1 * 0.02 + 2 * 0.04) / (1 * 0.02 + 2 * 0.02): the newer record weighs double.
      {"two records", mixed, {0.1f / 0.06f, 0.f, 0.f}},
      {"records of no duration",
       Records(3, {0.1f, 0.f, 0.f}, 0.f),
       {0.f, 0.f, kFallbackThrowSpeed}},
  };
  for (const ThrowCase& c : cases) {
    // One record is not enough, even though it would give 5 m/s, and records of no duration would
    // divide by zero; both fall back to the direction from palm to anchor. The anchor is 2 away,
    // but only the direction counts.
    const glm::vec3 v = ThrowReleaseVelocity(c.records, palm, anchor);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.name;
  }
  // Normalising the zero difference would give NaN, which is unequal to everything; the result
  // must be exactly zero.
  EXPECT_EQ(ThrowReleaseVelocity({}, palm, palm), glm::vec3(0.f)) << "no direction to fall back on";
}

// A hand speeding up into the release: ten steps of 20 ms, the speed rising by 0.1 m/s a step
// up to 1 m/s. The weighted average lags behind (about 0.7 m/s); the line fitted to the last
// 50 ms (the last three records) follows the speed of those steps.
TEST(FittedReleaseVelocity, FollowsTheSpeedOfTheLastFiftyMilliseconds) {
  Kova_Position_Queue rising;
  glm::vec3 at{0.f};
  for (int i = 1; i <= 10; ++i) {
    const glm::vec3 next = at + glm::vec3(0.f, 0.f, 0.1f * float(i) * 0.02f);
    rising.emplace_back(next, at, 0.02f);
    at = next;
  }
  const std::optional<glm::vec3> fitted = FittedReleaseVelocity(rising, 0.05f);
  ASSERT_TRUE(fitted.has_value());
  // Positions of the last three records, 20 ms apart, moved 0.018 and then 0.02 m: slope 0.95.
  EXPECT_NEAR(fitted->z, 0.95f, 1e-4f);
  EXPECT_NEAR(fitted->x, 0.f, 1e-6f);
  EXPECT_LT(ThrowReleaseVelocity(rising, {}, {}).z, 0.75f) << "the weighted average lags";

  const std::optional<glm::vec3> steady =
      FittedReleaseVelocity(Records(10, {0.01f, 0.02f, -0.004f}, 0.02f), 0.05f);
  ASSERT_TRUE(steady.has_value());
  EXPECT_NEAR(steady->x, 0.5f, 1e-4f);
  EXPECT_NEAR(steady->y, 1.f, 1e-4f);
  EXPECT_NEAR(steady->z, -0.2f, 1e-4f);

  // Too few records in the window, or none of any duration: no fit (the caller falls back).
  EXPECT_FALSE(FittedReleaseVelocity(Records(2, {0.01f, 0.f, 0.f}, 0.02f), 0.05f));
  EXPECT_FALSE(FittedReleaseVelocity(Records(10, {0.01f, 0.f, 0.f}, 0.04f), 0.05f));
  EXPECT_FALSE(FittedReleaseVelocity(Records(5, {0.1f, 0.f, 0.f}, 0.f), 0.05f));
}

// A held item's path, a sample a frame at 72 frames a second, and what the velocity at its
// newest sample comes out as. The path p(t) of each case is known; a parabola through the
// last 50 ms gives its slope at the newest sample.
struct HeldCase {
  const char* name;
  glm::vec3 (*path)(double t);
  glm::vec3 (*velocity)(double t);
};

TEST(HeldPathVelocity, TheSlopeOfTheHeldPathAtItsNewestSample) {
  const HeldCase cases[] = {
      {"steady swing", [](double t) { return glm::vec3(0.5 * t, 1.0 + 2.0 * t, -0.3 * t); },
       [](double) { return glm::vec3(0.5f, 2.0f, -0.3f); }},
      // Speeding up at 20 m/s^2: a straight line through the last 50 ms would give the speed of
      // 25 ms before, 0.5 m/s short.
      {"speeding up", [](double t) { return glm::vec3(0.0, 0.0, 10.0 * t * t); },
       [](double t) { return glm::vec3(0.f, 0.f, float(20.0 * t)); }},
  };
  for (const HeldCase& c : cases) {
    Kova_Held_Path path;
    double t = 1.0;
    for (int i = 0; i < 30; ++i, t += 1.0 / 72.0) path.Add(t, c.path(t));
    const double newest = t - 1.0 / 72.0;
    const std::optional<glm::vec3> v = HeldPathVelocity(path, 0.05f);
    ASSERT_TRUE(v.has_value()) << c.name;
    const glm::vec3 expected = c.velocity(newest);
    EXPECT_NEAR(v->x, expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(v->y, expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(v->z, expected.z, 1e-3f) << c.name;
  }
}

// 72 frames a second against physics steps of 20 ms: the steps' records sample the hand's
// pose 14 or 28 ms apart, each counted as 20 ms, and their fit misses a steady swing's speed
// by up to a fifth, depending on the frame of the release; the held path keeps each frame's
// own time and gives the speed at every frame.
TEST(HeldPathVelocity, KeepsEachFramesTimeWhereTheStepRecordsDoNot) {
  const glm::vec3 swing{0.f, 1.f, 1.f};
  const float speed = glm::length(swing);
  Kova_Held_Path path;
  Kova_Position_Queue records;
  glm::vec3 recorded{0.f};
  double accumulated = 0.0;
  float worstSteps = 0.f, worstHeld = 0.f;
  for (int frame = 1; frame <= 40; ++frame) {
    const double t = frame / 72.0;
    const glm::vec3 at = swing * float(t);
    path.Add(t, at);
    accumulated += 1.0 / 72.0;
    if (accumulated >= 0.02) {  // a physics step in this frame records where the hand was
      accumulated -= 0.02;
      records.emplace_back(at, recorded, 0.02f);
      recorded = at;
    }
    if (frame < 10) continue;
    const std::optional<glm::vec3> held = HeldPathVelocity(path, kThrowFitSeconds);
    const std::optional<glm::vec3> steps = FittedReleaseVelocity(records, kThrowFitSeconds);
    ASSERT_TRUE(held && steps);
    worstHeld = std::max(worstHeld, std::abs(glm::length(*held) - speed));
    worstSteps = std::max(worstSteps, std::abs(glm::length(*steps) - speed));
  }
  EXPECT_LT(worstHeld, 1e-3f * speed);
  EXPECT_GT(worstSteps, 0.15f * speed);
}

TEST(HeldPath, KeepsTheNewestSamplesOnePerTime) {
  Kova_Held_Path path;
  EXPECT_FALSE(HeldPathVelocity(path, 0.05f)) << "no samples";
  path.Add(1.0, glm::vec3(0.f));
  path.Add(1.01, glm::vec3(0.01f));
  EXPECT_FALSE(HeldPathVelocity(path, 0.05f)) << "two samples";
  path.Add(1.01, glm::vec3(0.02f));  // the same frame again: replaces its sample
  EXPECT_EQ(path.size(), 2u);
  EXPECT_EQ(path.Newest(0).position, glm::vec3(0.02f));
  for (int i = 0; i < 40; ++i) path.Add(2.0 + 0.01 * i, glm::vec3(float(i)));
  EXPECT_EQ(path.size(), Kova_Held_Path::kCapacity);
  EXPECT_EQ(path.Newest(0).position, glm::vec3(39.f));
  EXPECT_EQ(path.Newest(Kova_Held_Path::kCapacity - 1).position,
            glm::vec3(float(40 - Kova_Held_Path::kCapacity)));
  path.clear();
  EXPECT_EQ(path.size(), 0u);
}

class Movement : public ObjectScene {
 protected:
  // A cube high in the air, thrown with `velocity` (set through ten identical records).
  Kova_Object_Move& Throw(const Item& cube, const glm::vec3& velocity) {
    cube.machine()->ChangeState(E_Object_State::EMove);
    Kova_Object_Move& move = *cube.machine()->GetMoveState();
    // A move of velocity * 0.02 in 0.02 s gives velocity back: 2 m/s is 0.04 per record.
    move.CalculateThrowMove(Records(10, velocity * 0.02f, 0.02f), nullptr, nullptr);
    return move;
  }
};

// As written a thrown object falls with 8.1/9.8 of the engine's gravity; with the steady grasp
// it falls with the whole of it, so that it lands where a ballistic throw from the hand would.
TEST_F(Movement, ThrowKeepsHorizontalSpeedAndFallsWithReducedGravityUnlessSteady) {
  for (const bool steady : {false, true}) {
    SetSteadyGrasp(steady);
    Item cube = AddItem(steady ? 2 : 1, {steady ? 1.f : 0.f, 5.f, 0.f});
    world.Frame();
    Kova_Object_Move& move = Throw(cube, {1.f, 2.f, -0.5f});
    ASSERT_EQ(move.mMoveType, KovaObjectMoveType::EThrowMove);
    const float perFrame = -9.81f * (steady ? 1.f : 8.1f / 9.8f) * 0.02f;
    for (int frame = 1; frame <= 5; ++frame) {
      world.Frame();
      const glm::vec3 v = cube.body->velocity();
      EXPECT_NEAR(v.x, 1.f, 1e-4f) << "frame " << frame << (steady ? " steady" : "");
      EXPECT_NEAR(v.z, -0.5f, 1e-4f) << "frame " << frame << (steady ? " steady" : "");
      EXPECT_NEAR(v.y, 2.f + perFrame * frame, 1e-4f)
          << "frame " << frame << (steady ? " steady" : "");
    }
    SetSteadyGrasp(false);
  }
}

TEST_F(Movement, AirFrictionDampsEveryFrameAndZeroFrameTimeWritesNothing) {
  Item cube = AddItem(1, {0.f, 5.f, 0.f});
  world.Frame();
  Kova_Object_Move& move = Throw(cube, {1.f, 0.f, 0.f});
  // The share of the speed lost per frame: 1 * (1 - 0.1) = 0.9.
  move.mAirFrictionRate = 0.1f;
  world.Frame();
  EXPECT_NEAR(cube.body->velocity().x, 0.9f, 1e-4f);
  // Written straight to the body, so that a velocity set by the movement in the next frame would
  // show as a change from 3.
  cube.body->SetVelocity({3.f, 0.f, 0.f});
  world.Frame(0.f);
  EXPECT_NEAR(cube.body->velocity().x, 3.f, 1e-4f) << "a frame of no time sets no velocity";
}

TEST_F(Movement, PlaneMoveDoesNotInterruptAThrowOrAFlight) {
  Item cube = AddItem(1, {0.f, 5.f, 0.f});
  world.Frame();
  Kova_Object_Move& move = Throw(cube, {1.f, 0.f, 0.f});
  move.SetPlaneMove(nullptr);
  EXPECT_EQ(move.mMoveType, KovaObjectMoveType::EThrowMove);
  move.SetFreeMove(nullptr);
  move.SetPlaneMove(nullptr);
  EXPECT_EQ(move.mMoveType, KovaObjectMoveType::EFree);
}

TEST_F(Movement, SlideEndsWhenHorizontalMotionStopsWhateverTheHeightDoes) {
  Item cube = AddItem(4, {0.f, 5.f, 0.f});
  world.Frame();
  cube.machine()->ChangeState(E_Object_State::EMove);
  Kova_Object_Move& move = *cube.machine()->GetMoveState();
  move.SetPlaneMove(nullptr);
  ASSERT_EQ(move.mMoveType, KovaObjectMoveType::EPlaneMove);
  events.clear();
  // The position history itself is the input here: the last two records are 0.5 mm apart on
  // the plane but 1 cm apart in height.
  auto& records = cube.item->mQueuePositionRecord;
  records.clear();
  records.emplace_back(glm::vec3{0.f, 0.10f, 0.f}, glm::vec3{0.f}, 0.02f);
  records.emplace_back(glm::vec3{0.01f, 0.10f, 0.f}, glm::vec3{0.f, 0.10f, 0.f}, 0.02f);
  records.emplace_back(glm::vec3{0.0105f, 0.11f, 0.f}, glm::vec3{0.01f, 0.10f, 0.f}, 0.02f);
  // On the plane the last step is 0.5 mm, in space about 10 mm, so a full 3D distance would still
  // count as motion. Calling Update directly makes it judge exactly these records.
  move.Update(0.02f);
  EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
  EXPECT_EQ(move.mMoveType, KovaObjectMoveType::ENone);
  EXPECT_THAT(events, ::testing::ElementsAre(
                          ObjectEvent(EEventObjectType::EStatic, 4, EHandType::EHandLeft)));
}

}  // namespace

namespace {

using Kova_Interaction_Core::Kova_PhySics_Calculate_Utilities;

TEST(PhysicsFormulas, ForceAndAccelerationFromTwoVelocities) {
  // (3 - 1) / 0.5 = 4 and (1 - 0) / 0.5 = 2; a mass of 2 then gives the force 8 and 4, and
  // dividing by the mass leads back. The 99 would show at once if it were used.
  const glm::vec3 a = Kova_PhySics_Calculate_Utilities::CalculateAccelerationBySpeed(
      {1.f, 0.f, 0.f}, 99.f, {3.f, 1.f, 0.f}, 0.5f);
  EXPECT_EQ(a, glm::vec3(4.f, 2.f, 0.f)) << "the first time step plays no part";
  EXPECT_EQ(Kova_PhySics_Calculate_Utilities::CalculateForce(2.f, {1.f, 0.f, 0.f}, 99.f,
                                                             {3.f, 1.f, 0.f}, 0.5f),
            glm::vec3(8.f, 4.f, 0.f));
  EXPECT_EQ(Kova_PhySics_Calculate_Utilities::CalculateAccelerationByForce(2.f, {8.f, 4.f, 0.f}),
            glm::vec3(4.f, 2.f, 0.f));
}

}  // namespace

// A resting item's two watches at their limits: without support it counts as falling once it is
// more than 0.2 below where it began to rest unsupported, and on a plane it counts as sliding
// once it is more than 8 mm from where it came to rest; at the limits themselves it still rests.
// And the ends of a slide and of a free flight: a step of less than 1 mm across, of less than
// 3 mm every way.

#include <gtest/gtest.h>

#include <cmath>

#include "exact_measure.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/object/kova_object_state_static.h"
#include "object_scene.h"

namespace {

using namespace object_test;
using interaction_test::SeekExactly;

class RestingLimits : public ObjectScene {};

TEST_F(RestingLimits, AnUnsupportedItemFallsBeyondItsDropNotAtIt) {
  const struct {
    const char* what;
    float drop;  // m below where it began to rest
    bool exact;
    bool rests;
  } rows[] = {
      {"a little lower", 0.1f, false, true},
      {"exactly the drop", 0.2f, true, true},
      {"just beyond the drop", std::nextafter(0.2f, 1.f), true, false},
  };
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // At 0.25 m every drop near 0.2 is a float height exactly.
    Item item = AddItem(++id, {0.f, 0.25f, 0.f});
    item.body->SetUseGravity(false);
    world.Frame();
    auto* rest = item.machine()->GetStaticState();
    ASSERT_EQ(item.item->state, E_Object_State::EStatic);
    ASSERT_TRUE(rest->StartY);
    engine::Transform& t = item.item->transform();
    auto lower = [&](float y, int) {
      t.SetPosition({0.f, y, 0.f});
      return std::abs(rest->Y - t.position().y);
    };
    // The drop rises as the height falls: seek on the negated height.
    float negY = row.drop - rest->Y;
    int jitter = 0;
    if (row.exact) {
      ASSERT_TRUE(
          SeekExactly(row.drop, negY, jitter, 1, [&](float ny, int j) { return lower(-ny, j); }));
    }
    lower(-negY, jitter);
    rest->Update(0.02f);
    EXPECT_EQ(item.item->state, row.rests ? E_Object_State::EStatic : E_Object_State::EMove);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

TEST_F(RestingLimits, AnItemOnThePlaneSlidesBeyondItsDistanceNotAtIt) {
  AddTable();
  const struct {
    const char* what;
    float moved;  // m from where it came to rest, along x
    bool rests;
  } rows[] = {
      {"a little", 0.004f, true},
      {"exactly the distance", 0.008f, true},
      {"just beyond it", std::nextafter(0.008f, 1.f), false},
  };
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Item item = AddItem(++id, {0.f, 0.025f, 0.f});
    world.RunFrames(20);
    ASSERT_EQ(item.item->state, E_Object_State::EStatic);
    ASSERT_TRUE(item.item->IsTouchPlane());
    auto* rest = item.machine()->GetStaticState();
    engine::Transform& t = item.item->transform();
    const glm::vec3 from = rest->staticPosition;
    auto shift = [&](float dx, int) {
      t.SetPosition(from + glm::vec3(dx, 0.f, 0.f));
      return glm::distance(from, t.position());
    };
    float dx = row.moved;
    int jitter = 0;
    ASSERT_TRUE(SeekExactly(row.moved, dx, jitter, 1, shift));
    shift(dx, jitter);
    rest->Update(0.02f);
    EXPECT_EQ(item.item->state, row.rests ? E_Object_State::EStatic : E_Object_State::EMove);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

// A slide ends once the last step moved the item less than 1 mm along x and along z; a step of
// exactly 1 mm either way still slides. The item's position history is written as the physics
// steps would leave it, and the slide looks at it once.
TEST_F(RestingLimits, ASlideEndsOnceAStepMovesLessThanAMillimetre) {
  AddTable();
  const float limit = 0.001f;
  const struct {
    const char* what;
    glm::vec3 step;  // the last recorded move (m)
    bool slides;
  } rows[] = {
      {"exactly 1 mm along x", {limit, 0.f, 0.f}, true},
      {"exactly 1 mm along z", {0.f, 0.f, limit}, true},
      {"just under 1 mm each way",
       glm::vec3(std::nextafter(limit, 0.f), 0.f, std::nextafter(limit, 0.f)), false},
      {"1 mm up, none across", {0.f, limit, 0.f}, false},
  };
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Item item = AddItem(++id, {0.f, 0.025f, 0.f});
    world.RunFrames(20);
    ASSERT_EQ(item.item->state, E_Object_State::EStatic);
    auto* machine = item.machine();
    machine->ChangeState(E_Object_State::EMove);
    Kova_Object_Move* move = machine->GetMoveState();
    move->SetPlaneMove(nullptr);
    ASSERT_EQ(move->mMoveType, KovaObjectMoveType::EPlaneMove);
    // Three samples from the origin: the last step is the row's, exact in floats.
    Kova_Position_Queue& records = item.item->mQueuePositionRecord;
    records.clear();
    const glm::vec3 origin{0.f};
    records.emplace_back(origin, origin, 0.02f);
    records.emplace_back(origin, origin, 0.02f);
    records.emplace_back(origin + row.step, origin, 0.02f);
    ASSERT_EQ(records.back().position - records[1].position, row.step);
    move->Update(0.02f);
    EXPECT_EQ(item.item->state, row.slides ? E_Object_State::EMove : E_Object_State::EStatic);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

// A free flight comes to rest once the last step moved the item less than 3 mm along each of x,
// y and z; a step of exactly 3 mm along any one still flies. The item hangs in the air, its
// history written as the physics steps leave it.
TEST_F(RestingLimits, AFreeFlightRestsOnceAStepMovesLessThan3Millimetres) {
  const float limit = 0.003f;
  const float under = std::nextafter(limit, 0.f);
  const struct {
    const char* what;
    glm::vec3 step;
    bool flies;
  } rows[] = {
      {"exactly 3 mm along x", {limit, 0.f, 0.f}, true},
      {"exactly 3 mm along y", {0.f, limit, 0.f}, true},
      {"exactly 3 mm along z", {0.f, 0.f, limit}, true},
      {"just under 3 mm each way", {under, under, under}, false},
  };
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Item item = AddItem(++id, {0.f, 0.5f, 0.f});
    item.body->SetUseGravity(false);
    world.Frame();
    auto* machine = item.machine();
    machine->ChangeState(E_Object_State::EMove);
    Kova_Object_Move* move = machine->GetMoveState();
    move->SetFreeMove(nullptr);
    ASSERT_EQ(move->mMoveType, KovaObjectMoveType::EFree);
    Kova_Position_Queue& records = item.item->mQueuePositionRecord;
    records.clear();
    const glm::vec3 origin{0.f};
    records.emplace_back(origin, origin, 0.02f);
    records.emplace_back(origin, origin, 0.02f);
    records.emplace_back(origin + row.step, origin, 0.02f);
    move->Update(0.02f);
    EXPECT_EQ(item.item->state, row.flies ? E_Object_State::EMove : E_Object_State::EStatic);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

}  // namespace

// A lifted item's own release test: it stays on the palm while it is no farther than
// liftChangeMoveDistance from the palm and the palm tips no more than 40 degrees from facing up,
// both limits inclusive; beyond either it goes into free flight with a hand release.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "exact_measure.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/states/object/kova_object_state_fly_lift.h"
#include "object_scene.h"

namespace {

using namespace object_test;
using interaction_test::SeekExactly;

class LiftRelease : public ObjectScene {};

TEST_F(LiftRelease, TheItemLetsGoBeyondItsDistanceOrTiltNotAtThem) {
  const float limit = Kova_Interaction_Const::liftChangeMoveDistance;
  const struct {
    const char* what;
    float distance;                 // item from the palm (m)
    float tilt;                     // palm from facing up (degrees)
    bool exactDistance, exactTilt;  // measured exactly
    bool holds;
  } rows[] = {
      {"close and level", 0.03f, 5.f, false, false, true},
      {"exactly at the distance", limit, 5.f, true, false, true},
      {"just beyond the distance", std::nextafter(limit, 1.f), 5.f, true, false, false},
      {"tipped exactly to the limit", 0.03f, 40.f, false, true, true},
      {"tipped just beyond the limit", 0.03f, 40.001f, false, false, false},
  };
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BareHand hand = AddHand(true, {0.f, 0.5f, 0.f});
    Item item = AddItem(++id, {0.f, 0.52f, 0.f});
    item.body->SetUseGravity(false);
    world.Frame();
    Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageLiftObject,
                                                            hand.hand, id);
    ASSERT_EQ(item.item->state, E_Object_State::EFlyLift);
    engine::Transform& root = hand.root->transform();
    engine::Transform& palm = hand.palm->transform();
    // Palm up, tipped about z, and turned by `jitter` about scene up, which leaves the tilt as
    // it is but rounds it differently.
    auto tip = [&](float z, int jitter) {
      root.SetRotation(engine::EulerToQuat({180.f, 7.f * float(jitter), z}));
      return AngleBetween({0.f, 1.f, 0.f}, -palm.up());
    };
    auto place = [&](float d, int jitter) {
      const glm::vec3 along = glm::normalize(glm::vec3(1.f, 0.1f * float(jitter), 0.f));
      item.item->transform().SetPosition(palm.position() + d * along);
      return glm::distance(palm.position(), item.item->transform().position());
    };
    float z = row.tilt, d = row.distance;
    int turnJitter = 0, placeJitter = 0;
    if (row.exactTilt) {
      ASSERT_TRUE(SeekExactly(row.tilt, z, turnJitter, 60, tip));
    }
    tip(z, turnJitter);
    if (row.exactDistance) {
      ASSERT_TRUE(SeekExactly(row.distance, d, placeJitter, 60, place));
    }
    place(d, placeJitter);

    events.clear();
    auto* lift = item.machine()->GetFlyLiftState();
    EXPECT_EQ(lift->IsRealse(), !row.holds);
    if (row.holds) {
      EXPECT_EQ(item.item->state, E_Object_State::EFlyLift);
      EXPECT_TRUE(events.empty());
    } else {
      EXPECT_EQ(item.item->state, E_Object_State::EMove);
      EXPECT_THAT(events, ::testing::Contains(
                              HandEvent(EEventHandType::ERelease, id, EHandType::EHandLeft)));
    }
    world.Destroy(*hand.root);
    world.Destroy(item.item->gameObject());
    world.Frame();
  }
}

}  // namespace

// The full item collider's reactions to contacts from the physics: fingertips poking and
// pushing, landing on a resting object, and a button pressed by a glove fingertip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exact_measure.h"
#include "interaction_sdk/colliders/item/kova_fingertip_contact.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/object/kova_object_state_static.h"
#include "object_scene.h"

namespace {

using namespace object_test;
using ::testing::ElementsAre;

// A solid fingertip of the hand `owner` (the rendered hand's fingers are such colliders).
class TestFingertip : public engine::Component, public Kova_Fingertip_Contact {
 public:
  Kova_Glove_Interaction_Hand* ContactHand() const override { return owner; }
  Kova_Glove_Interaction_Hand* owner = nullptr;
};

class ItemCollider : public ObjectScene {
 protected:
  Item RestingCube(int32_t id, const glm::vec3& at = {0.f, 0.025f, 0.f}) {
    Item cube = AddItem(id, at);
    world.RunFrames(20);
    EXPECT_EQ(cube.item->state, E_Object_State::EStatic);
    return cube;
  }
  // A 15 mm fingertip box on the fingertip layer, kinematic, far from everything.
  engine::GameObject& Fingertip(Kova_Glove_Interaction_Hand* owner) {
    engine::GameObject& tip = world.CreateObject("Tip");
    tip.SetLayer(Kova_Interaction_Const::OtherFingerTailLayer());
    tip.transform().SetPosition({5.f, 5.f, 5.f});
    tip.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    tip.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.015f));
    tip.AddComponent<TestFingertip>().owner = owner;
    return tip;
  }
};

struct TouchCase {
  const char* name;
  glm::vec3 tipAt;
  std::vector<Event> expected;
};

TEST_F(ItemCollider, FingertipFromTheSidePokesAndFromAboveOnlyPushes) {
  AddTable();
  BareHand hand = AddHand(false, {2.f, 2.f, 2.f});
  // The cube's top is at 0.05 and its side at x = 0.025; the tip presses 1.5 mm in. The push
  // starts a slide, which ends in the same frame: the touch hardly moved the cube.
  const Event slid = ObjectEvent(EEventObjectType::EMove, 1, EHandType::EHandRight);
  const Event rested = ObjectEvent(EEventObjectType::EStatic, 1, EHandType::EHandLeft);
  const TouchCase cases[] = {
      {"side",
       {0.025f + 0.006f, 0.025f, 0.f},
       {ObjectEvent(EEventObjectType::EPoke, 1, EHandType::EHandRight),
        HandEvent(EEventHandType::EPoke, 1, EHandType::EHandRight), slid, rested}},
      {"top", {0.f, 0.05f + 0.006f, 0.f}, {slid, rested}},
  };
  for (const TouchCase& c : cases) {
    Item cube = RestingCube(1);
    engine::GameObject& tip = Fingertip(hand.hand);
    world.Frame();
    events.clear();
    tip.transform().SetPosition(c.tipAt);
    world.Frame();
    EXPECT_THAT(events, ::testing::ElementsAreArray(c.expected)) << c.name;
    EXPECT_EQ(cube.item->state, E_Object_State::EStatic) << c.name;
    world.Destroy(tip);
    world.Destroy(cube.item->gameObject());
    world.RunFrames(2);
  }
}

// A fingertip pokes a resting item only when its contact comes more than 25 degrees off scene
// up; at exactly 25 degrees it only pushes. The contact is handed to the item collider as the
// physics would, with its normal turned to each angle exactly.
TEST_F(ItemCollider, AFingertipPokesOnlyBeyond25DegreesFromAbove) {
  AddTable();
  BareHand hand = AddHand(false, {2.f, 2.f, 2.f});
  const struct {
    const char* what;
    float degrees;
    bool pokes;
  } rows[] = {
      {"exactly 25 degrees", 25.f, false},
      {"one float step beyond", std::nextafter(25.f, 90.f), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Item cube = RestingCube(1);
    engine::GameObject& tip = Fingertip(hand.hand);
    world.Frame();
    auto* collider = cube.item->GetComponentInChildren<Kova_Interaction_Item_Collider>();
    ASSERT_NE(collider, nullptr);
    engine::Collision contact;
    contact.collider = tip.GetComponent<engine::BoxCollider>();
    contact.gameObject = tip;
    contact.rigidbody = tip.GetComponent<engine::Rigidbody>();
    contact.contacts.resize(1);
    // The normal points from the fingertip into the item: the fingertip sits `degrees` off up.
    auto turn = [&](float degrees, int jitter) {
      const float a = glm::radians(degrees);
      const float s = 1.f + 0.01f * float(jitter);
      contact.contacts[0].normal = -s * glm::vec3(std::sin(a), std::cos(a), 0.f);
      return AngleBetween(-contact.contacts[0].normal, glm::vec3(0.f, 1.f, 0.f));
    };
    float degrees = row.degrees;
    int jitter = 0;
    ASSERT_TRUE(interaction_test::SeekExactly(row.degrees, degrees, jitter, 40, turn));
    turn(degrees, jitter);
    contact.contacts[0].point = cube.item->transform().position();
    contact.contacts[0].separation = -0.001f;
    events.clear();
    collider->OnCollisionBegin(contact);
    EXPECT_EQ(cube.item->IsPokeInLoop, row.pokes);
    const Event poked = ObjectEvent(EEventObjectType::EPoke, 1, EHandType::EHandRight);
    EXPECT_EQ(std::count(events.begin(), events.end(), poked), row.pokes ? 1 : 0);
    world.Destroy(tip);
    world.Destroy(cube.item->gameObject());
    world.RunFrames(2);
  }
}

TEST_F(ItemCollider, FlyingObjectLandingOnARestingOneStopsAboveIt) {
  AddTable();
  Item below = RestingCube(1);
  // A cube without a touch trigger, so that only its collider can see the landing.
  engine::GameObject& o = world.CreateObject("Falling");
  o.transform().SetPosition({0.f, 0.2f, 0.f});
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetMass(0.1f);
  engine::GameObject& solid = world.CreateObject("Solid", &o.transform());
  solid.SetLayer(Kova_Interaction_Const::ObjectGrasp());
  solid.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.05f));
  solid.AddComponent<Kova_Interaction_Item_Collider>();
  auto& item = o.AddComponent<Kova_Glove_Interaction_Item>();
  item.SetEnabled(false);
  item.idObject = 2;
  item.SetEnabled(true);
  auto* machine = Kova_Object_State_Manager::Of(&item);
  machine->ChangeState(E_Object_State::EMove);
  machine->GetMoveState()->SetFreeMove(nullptr);
  body.SetVelocity({0.f, -2.f, 0.f});

  bool landed = false;
  for (int frame = 0; frame < 30 && !landed; ++frame) {
    world.Frame();
    landed = item.state == E_Object_State::EStatic;
  }
  ASSERT_TRUE(landed);
  EXPECT_TRUE(machine->GetStaticState()->isTouchObject);
  ASSERT_TRUE(item.contactPointTemp.has_value());
  // Raised out of the penetration: its bottom is not below the resting cube's top.
  EXPECT_GE(item.transform().position().y - 0.025f, 0.05f - 1e-4f);
  EXPECT_EQ(below.item->state, E_Object_State::EStatic);
  // The resting cube goes first: tearing down two touching bodies under one parent in a single
  // pass reads a body the physics has already freed (an engine fault, reported separately).
  world.Destroy(below.item->gameObject());
  world.Frame();
}

// Notes the height of its object's parent when a collision begins: one added before the item
// collider sees the landing as the physics left it, one added after sees it raised.
class LandingHeight : public engine::Component {
 public:
  void OnCollisionBegin(const engine::Collision&) override {
    if (!seen) y = transform().parent()->position().y;
    seen = true;
  }
  bool seen = false;
  float y = 0.f;
};

// A flying cube lands face down on a resting cube turned by `tilt` degrees: it is raised out of
// the penetration by the depth's vertical part only, |separation x normal y|.
TEST_F(ItemCollider, LandingOnATiltedRestingObjectRaisesByTheVerticalPartOfTheDepth) {
  for (float tilt : {0.f, 30.f, 50.f}) {
    SCOPED_TRACE(tilt);
    const glm::quat turn = engine::EulerToQuat({0.f, 0.f, tilt});
    const glm::vec3 up = turn * glm::vec3(0.f, 1.f, 0.f);
    Item below = AddItem(1, {0.f, 0.5f, 0.f});
    below.body->SetIsKinematic(true);
    below.item->transform().SetRotation(turn);
    world.RunFrames(2);
    ASSERT_EQ(below.item->state, E_Object_State::EStatic);

    engine::GameObject& o = world.CreateObject("Falling");
    o.transform().SetPosition(glm::vec3(0.f, 0.5f, 0.f) + 0.08f * up);
    o.transform().SetRotation(turn);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    body.SetUseGravity(false);
    engine::GameObject& solid = world.CreateObject("Solid", &o.transform());
    solid.SetLayer(Kova_Interaction_Const::ObjectGrasp());
    solid.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.05f));
    auto& before = solid.AddComponent<LandingHeight>();
    solid.AddComponent<Kova_Interaction_Item_Collider>();
    auto& after = solid.AddComponent<LandingHeight>();
    auto& item = o.AddComponent<Kova_Glove_Interaction_Item>();
    item.SetEnabled(false);
    item.idObject = 2;
    item.SetEnabled(true);
    auto* machine = Kova_Object_State_Manager::Of(&item);
    machine->ChangeState(E_Object_State::EMove);
    machine->GetMoveState()->SetFreeMove(nullptr);
    body.SetVelocity(-1.5f * up);

    for (int frame = 0; frame < 30 && !after.seen; ++frame) world.Frame();
    ASSERT_TRUE(after.seen);
    ASSERT_TRUE(item.contactPointTemp.has_value());
    const engine::ContactPoint& contact = item.contactPointTemp->contactPoint;
    ASSERT_LT(contact.separation, 0.f) << "the landing frame penetrates";
    EXPECT_NEAR(glm::length(glm::cross(contact.normal, up)), 0.f, 0.02f) << "face on face";
    const float ny = contact.normal.y / glm::length(contact.normal);
    EXPECT_NEAR(after.y - before.y, std::abs(contact.separation * ny), 1e-6f);
    world.Destroy(o);
    world.Destroy(below.item->gameObject());
    world.RunFrames(2);
  }
}

}  // namespace

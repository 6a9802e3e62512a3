// Simple items and their manager through the internal bus: negative ids, the pinch pose every
// simple item holds, claps announced only for simple items, and the reset.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "simple_scene.h"

namespace {

using namespace object_test;
using ::testing::ElementsAre;
using K = Kova_MessageKey;

// The handlers have run by the time this returns, which is why the tests check results right after
// it without a frame. The order of the parameters depends on the key: a pinch takes the hand
// second and the id third, an un-pinch the id first, a lift the hand first.
void Send(std::string_view key, const MessageParam& p1 = {}, const MessageParam& p2 = {},
          const MessageParam& p3 = {}) {
  Kova_Interaction_Message::GetInstance().DispenseMessage(key, p1, p2, p3);
}

class SimpleItems : public SimpleScene {};

TEST_F(SimpleItems, ConfiguredIdsBecomeNegativeAndEitherSignFindsTheItem) {
  // Two found when the manager wakes (one configured negative already), one enabled later.
  Simple seven = AddSimple(7, {0.f, 0.5f, 0.f});
  Simple minusThree = AddSimple(-3, {0.2f, 0.5f, 0.f});
  AddSimpleManager();
  Simple later = AddSimple(12, {0.4f, 0.5f, 0.f});
  world.Frame();

  // An item and the id it must hold once registered: 7 becomes -7, -3 stays as it is, and 12
  // becomes -12.
  struct Case {
    Simple simple;
    int32_t registered;
  };
  for (const Case& c : {Case{seven, -7}, Case{minusThree, -3}, Case{later, -12}}) {
    SCOPED_TRACE(c.registered);
    EXPECT_EQ(c.simple.item->idObject, c.registered);
    EXPECT_EQ(simpleManager->GetItemId(c.registered), c.simple.item);
    // Lookup through the manager's methods accepts the positive id too, while the item itself
    // keeps only the negative one.
    EXPECT_EQ(simpleManager->GetItemId(-c.registered), c.simple.item);
    EXPECT_EQ(Kova_Interaction_Simple_Object_Manager::Get_ItemId(-c.registered), c.simple.item);
    EXPECT_EQ(c.simple.item->transform().parent(), &simpleManager->transform());
  }
  EXPECT_EQ(simpleManager->GetArrays().size(), 3u);
  // A second item with the same absolute id does not take the registration.
  Simple twin = AddSimple(-7, {0.6f, 0.5f, 0.f});
  EXPECT_EQ(simpleManager->GetItemId(7), seven.item);
  // The refused twin is not moved under the manager either, so a parent check tells registered
  // items from others.
  EXPECT_NE(twin.item->transform().parent(), &simpleManager->transform());
}

TEST_F(SimpleItems, PinchOfAnyItemHoldsEverySimpleItemUntilAReleaseReachesThem) {
  AddTable();
  Item cube = AddItem(1, {0.f, 0.025f, 0.f});
  Simple a = AddSimple(7, {0.3f, 0.2f, 0.f});
  Simple b = AddSimple(8, {-0.3f, 0.2f, 0.f});
  AddSimpleManager();
  world.Frame();
  BareHand hand = AddHand(true, {0.f, 0.06f, 0.f});
  world.Frame();
  events.clear();

  Pinch(hand, 1);  // the full cube
  ASSERT_EQ(cube.item->state, E_Object_State::EPinch);
  // Neither simple item was named by the pinch of item 1, yet both must be marked as held.
  EXPECT_TRUE(a.item->IsUsePinch);
  EXPECT_TRUE(b.item->IsUsePinch);
  const glm::vec3 heldAt = a.item->transform().position();
  // The items are built with dynamic bodies, so 15 frames would make them drop visibly if the hold
  // had not made them kinematic.
  world.RunFrames(15);
  EXPECT_TRUE(a.body->isKinematic());
  EXPECT_NEAR(glm::distance(a.item->transform().position(), heldAt), 0.f, 1e-6f)
      << "a held simple item does not fall";

  // Uses the stored id, -8 for the configured 8. The release clears the flag on both items, though
  // it names just one.
  Send(K::messageObjectchangeRelease, b.item->idObject, hand.hand);
  EXPECT_FALSE(a.item->IsUsePinch);
  EXPECT_FALSE(b.item->IsUsePinch);
  // Only the released item tells about it.
  EXPECT_THAT(events,
              ElementsAre(ObjectEvent(EEventObjectType::ERelease, -8, EHandType::EHandLeft)));
  world.RunFrames(15);
  EXPECT_TRUE(a.body->isKinematic()) << "a released simple item keeps hanging where it was";
  EXPECT_NEAR(glm::distance(a.item->transform().position(), heldAt), 0.f, 1e-6f);
}

TEST_F(SimpleItems, PinchAndReleaseThroughTheManagerMoveTheItemWithThePalm) {
  Simple s = AddSimple(7, {0.f, 0.2f, 0.f});
  AddSimpleManager();
  BareHand hand = AddHand(false, {0.f, 0.24f, 0.f});
  world.Frame();
  events.clear();

  Send(K::messagePinchObject, MessageParam{}, hand.hand, -7);
  EXPECT_EQ(s.item->transform().parent(), &hand.palm->transform());
  EXPECT_EQ(hand.hand->mPinchObjectId, -7);
  const glm::vec3 pinchedAt = s.item->transform().position();
  // The hand rises from 0.24 to 0.34 and moves 0.1 along x, so an item parented to the palm must
  // shift by (0.1, 0.1, 0).
  hand.root->transform().SetPosition({0.1f, 0.34f, 0.f});
  world.RunFrames(3);
  EXPECT_NEAR(glm::distance(s.item->transform().position(), pinchedAt + glm::vec3(0.1f, 0.1f, 0.f)),
              0.f, 1e-4f);

  Send(K::messageUnPinchObject, -7, hand.hand);
  EXPECT_EQ(s.item->transform().parent(), &simpleManager->transform());
  // An id given with the other sign is not in the map: the handlers look it up as it comes.
  Send(K::messagePinchObject, MessageParam{}, hand.hand, 7);
  // The pinch with 7 must be ignored: the parent stays the manager, and the event list below holds
  // no second pinch.
  EXPECT_EQ(s.item->transform().parent(), &simpleManager->transform());
  EXPECT_THAT(events,
              ElementsAre(ObjectEvent(EEventObjectType::EPinch, -7, EHandType::EHandRight),
                          ObjectEvent(EEventObjectType::ERelease, -7, EHandType::EHandRight)));
}

TEST_F(SimpleItems, LiftParentsIntoThePalmAndItsReleaseGivesTheItemBack) {
  Simple s = AddSimple(4, {0.f, 0.2f, 0.f});
  AddSimpleManager();
  BareHand hand = AddHand(true, {0.f, 0.17f, 0.f});
  world.Frame();
  events.clear();
  Send(K::messageLiftObject, hand.hand, -4);
  // A lift gives the item the same parent as a pinch, but is announced as ELift; the release that
  // follows is the ordinary ERelease.
  EXPECT_EQ(s.item->transform().parent(), &hand.palm->transform());
  Send(K::messageReleaseLiftObject, hand.hand, -4);
  EXPECT_EQ(s.item->transform().parent(), &simpleManager->transform());
  EXPECT_THAT(events,
              ElementsAre(ObjectEvent(EEventObjectType::ELift, -4, EHandType::EHandLeft),
                          ObjectEvent(EEventObjectType::ERelease, -4, EHandType::EHandLeft)));
}

// Records the ids announced under messageClap.
struct ClapListener {
  std::vector<int32_t> ids;
  void OnClap(std::string_view key, const MessageParam& p1, const MessageParam&,
              const MessageParam&, const MessageParam&) {
    // A parameter that is not an integer is recorded as 0, which would show up as an unexpected id
    // in the check.
    if (key == K::messageClap) ids.push_back(p1.AsInt().value_or(0));
  }
};

TEST_F(SimpleItems, ClapIsAnnouncedOnlyForSimpleItems) {
  AddTable();
  AddItem(1, {0.f, 0.025f, 0.f});
  AddSimple(7, {0.3f, 0.2f, 0.f});
  AddSimpleManager();
  BareHand hand = AddHand(true, {0.f, 0.06f, 0.f});
  world.RunFrames(10);
  ClapListener listener;
  Kova_Interaction_Message::GetInstance().RegisterMessage(&listener, &ClapListener::OnClap,
                                                          K::messageClap);
  events.clear();

  // Three claps are sent: one for a full item, one for a registered simple item and one for an id
  // that nobody has. Only the second may reach the listener.
  Send(K::messageObjectchangeClap, 1, hand.hand);
  Send(K::messageObjectchangeClap, -7, hand.hand);
  Send(K::messageObjectchangeClap, -99, hand.hand);
  EXPECT_THAT(listener.ids, ElementsAre(-7));
  EXPECT_THAT(events,
              ::testing::Contains(ObjectEvent(EEventObjectType::EClap, -7, EHandType::EHandLeft)));
  // The bus is shared by all tests and holds a pointer to this local listener, so it must be
  // removed before the test returns.
  Kova_Interaction_Message::GetInstance().UnRegisterMessage(&listener, &ClapListener::OnClap,
                                                            K::messageClap);
}

TEST_F(SimpleItems, ResetRestoresThePoseAndPublishesAReleaseWithNoHand) {
  Simple s = AddSimple(7, {0.1f, 0.3f, -0.2f});
  const glm::quat turned = engine::EulerToQuat({0.f, 30.f, 0.f});
  s.item->transform().SetRotation(turned);
  // The item was already enabled when AddSimple returned, before it was turned. Switching it off
  // and on makes it take the turned pose as the one to restore.
  s.item->SetEnabled(false);
  s.item->SetEnabled(true);  // the pose it remembers
  AddSimpleManager();
  BareHand hand = AddHand(true, {0.f, 0.34f, 0.f});
  world.Frame();
  Send(K::messagePinchObject, MessageParam{}, hand.hand, -7);
  // Carries the pinched item away from its start, so the reset has a real change of pose to undo.
  hand.root->transform().SetPosition({0.5f, 0.6f, 0.f});
  world.RunFrames(3);
  events.clear();

  Send(K::messageObjectReset);
  EXPECT_EQ(s.item->transform().parent(), &simpleManager->transform());
  EXPECT_NEAR(glm::distance(s.item->transform().position(), glm::vec3(0.1f, 0.3f, -0.2f)), 0.f,
              1e-5f);
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(s.item->transform().rotation(), turned)), 1.f, 1e-5f);
  EXPECT_FALSE(s.item->IsUsePinch);
  EXPECT_THAT(events, ElementsAre(ObjectEvent(EEventObjectType::ERelease, -7, EHandType::ENone)));
}

}  // namespace

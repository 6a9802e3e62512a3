// The facade components on the application bus: when they subscribe, the colours they give,
// the reset buttons' re-arm, the state queries and the typed lookup.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "interaction_sdk/facade/kova_button_reset.h"
#include "interaction_sdk/facade/kova_interface_button.h"
#include "interaction_sdk/facade/kova_interface_object.h"
#include "interaction_sdk/facade/kova_interface_object_manager.h"
#include "simple_scene.h"

namespace {

using namespace object_test;
using namespace Kova_Interaction_Interface;
using K = Kova_MessageKey;

// Dispenses on the shared message instance directly, past the interaction manager. Left-out
// parameters go out as default-constructed MessageParam values.
void Send(std::string_view key, const MessageParam& p1 = {}, const MessageParam& p2 = {}) {
  Kova_Interaction_Message::GetInstance().DispenseMessage(key, p1, p2);
}
// Announces an object event through the manager's static dispatch, with the right hand. The id is
// passed on as given, so simple items need their negative bus id here.
void Publish(int32_t id, EEventObjectType type, EObject_Type kind = EObject_Type::ECommon) {
  KovaInteractionManager::DispenseMessageObjectEvent(id, kind, EHandType::EHandRight, type);
}

// Counts the error-level lines with a given text.
class LogCount {
 public:
  // The listener is registered under this object and the tag "count", and the lambda captures
  // this. A LogCount must therefore stay where it was built; a copy would not be registered
  // itself, yet its destructor would still ask for a removal.
  explicit LogCount(std::string text) : text_(std::move(text)) {
    engine::Log::AddListener(this, "count",
                             [this](const std::string& line, const std::string&, engine::LogLevel) {
                               // The whole line must equal the text; a line that merely contains
                               // it adds nothing.
                               count += line == text_ ? 1 : 0;
                             });
  }
  // Removes the listener with the same owner and tag as the constructor used, so the log never
  // calls into a destroyed counter.
  ~LogCount() { engine::Log::RemoveListener(this, "count"); }
  int count = 0;

 private:
  std::string text_;
};

// Follows one facade through its subscription: none without a manager, one when the manager
// appears, dropped on disable and taken again on enable. The number of log lines per published
// event shows how many subscriptions there are.
TEST(FacadeSubscription, OnTheFirstFrameAManagerExistsExactlyOnceAndNotAfterDisable) {
  // The message instance is reached statically and is not part of the world, so it is reset at
  // both ends of the test to keep subscriptions from crossing between tests.
  Kova_Interaction_Message::ResetForTests();
  engine::World world;
  world.SetFixedFrameTime(0.02f);
  engine::GameObject& o = world.CreateObject("Simple");
  auto& item = o.AddComponent<Kova_Glove_Interaction_Simple_Item>();
  item.idObject = -4;
  auto& facade = o.AddComponent<Kova_Interface_Simple_Object>();
  world.RunFrames(3);
  EXPECT_FALSE(facade.isRegister) << "no manager yet";

  world.CreateObject("Managers").AddComponent<KovaInteractionManager>();
  world.Frame();
  EXPECT_TRUE(facade.isRegister);
  // Five more frames give a facade that subscribed on each frame the chance to pile up
  // subscriptions; the single release below would then be logged more than once.
  world.RunFrames(5);
  LogCount releases("MessageFun ERelease");
  Publish(-4, EEventObjectType::ERelease);
  Publish(-5, EEventObjectType::ERelease);  // another item's
  EXPECT_EQ(releases.count, 1);

  // Disabling unsubscribes at once: isRegister is checked before another frame has run.
  facade.SetEnabled(false);
  EXPECT_FALSE(facade.isRegister);
  world.RunFrames(2);
  Publish(-4, EEventObjectType::ERelease);
  EXPECT_EQ(releases.count, 1) << "a disabled facade no longer hears its item";
  facade.SetEnabled(true);
  world.RunFrames(2);
  Publish(-4, EEventObjectType::ERelease);
  // Exactly one more than before, so enabling again leaves one subscription and not a second
  // beside an old one.
  EXPECT_EQ(releases.count, 2);
  Kova_Interaction_Message::ResetForTests();
}

// Subscribed for its item's id, a facade rests: it still hears its item's events, and it takes
// up a new id once its object moves (or its item is woken), not before.
TEST(FacadeSubscription, RestsOnceSubscribedAndTakesANewIdWhenWoken) {
  Kova_Interaction_Message::ResetForTests();
  engine::World world;
  world.SetFixedFrameTime(0.02f);
  world.CreateObject("Managers").AddComponent<KovaInteractionManager>();
  engine::GameObject& o = world.CreateObject("Simple");
  auto& item = o.AddComponent<Kova_Glove_Interaction_Simple_Item>();
  item.idObject = -4;
  auto& facade = o.AddComponent<Kova_Interface_Simple_Object>();
  world.RunFrames(2);
  ASSERT_TRUE(facade.isRegister);
  // A non-zero quietHooks marks the facade as resting, that is, skipping frame hooks it has no
  // work for.
  EXPECT_NE(facade.quietHooks(), 0u);
  LogCount releases("MessageFun ERelease");
  Publish(-4, EEventObjectType::ERelease);
  EXPECT_EQ(releases.count, 1) << "events reach a resting facade";

  // A plain write to the field wakes nothing, so even after two frames the facade still listens
  // for -4.
  item.idObject = -9;
  world.RunFrames(2);
  Publish(-9, EEventObjectType::ERelease);
  EXPECT_EQ(releases.count, 1) << "still under the id it subscribed with";
  o.transform().SetPosition({0.f, 0.1f, 0.f});
  world.Frame();
  Publish(-9, EEventObjectType::ERelease);
  // Sent after the -9 event to show that the old subscription is gone: the count goes from 1 to 2,
  // and would reach 3 if both ids were still heard.
  Publish(-4, EEventObjectType::ERelease);
  EXPECT_EQ(releases.count, 2) << "woken, it follows the new id";
  EXPECT_NE(facade.quietHooks(), 0u) << "and rests again";
  Kova_Interaction_Message::ResetForTests();
}

class Facade : public SimpleScene {};

// AddSimple(7) yields an item known on the bus as -7. The cases run in order on the same item, so
// each starts from the colour the one before it left.
TEST_F(Facade, SimpleObjectColoursFollowItsEvents) {
  Simple s = AddSimple(7, {0.f, 0.3f, 0.f});
  Simple other = AddSimple(8, {0.3f, 0.3f, 0.f});
  AddSimpleManager();
  s.item->gameObject().AddComponent<Kova_Interface_Simple_Object>();
  BareHand hand = AddHand(true, {0.f, 0.6f, 0.f});
  world.Frame();

  // Each change announced as the hands and the manager announce them.
  struct Case {
    std::string_view key;
    int32_t id;
    engine::Color expected;
  };
  // The order matters: the two -8 rows expect the green left by the lift row, which shows that a
  // foreign pinch or release changes nothing. The reset row carries id 0 and still returns item -7
  // to its own colour.
  const Case cases[] = {
      {K::messageObjectchangePinch, -7, {1.f, 0.92156863f, 0.015686275f, 1.f}},
      {K::messageObjectchangeRelease, -7, kSimpleColor},
      {K::messageObjectchangeClap, -7, {0.f, 0.f, 0.f, 1.f}},
      {K::messageObjectchangelift, -7, {0.f, 1.f, 0.f, 1.f}},
      {K::messageObjectchangePinch, -8, {0.f, 1.f, 0.f, 1.f}},  // another item's: unchanged
      {K::messageObjectchangeRelease, -8, {0.f, 1.f, 0.f, 1.f}},
      {K::messageObjectReset, 0, kSimpleColor},  // the reset announces a release
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.id));
    Send(c.key, c.id, hand.hand);
    // Read straight after the send, with no frame between: the colour changes while the message is
    // being dispensed.
    EXPECT_EQ(s.renderer->material.color, c.expected);
  }
  EXPECT_EQ(other.renderer->material.color, kSimpleColor) << "no facade, no colours";
}

// Contrasts two ways back to the original colour: the button facade restores it frame by frame
// while its item is at rest, the full item's facade when an EStatic event arrives.
TEST_F(Facade, FullItemsAndButtonsTakeTheirColoursBackAtRest) {
  AddTable();
  Item cube = AddItem(1, {0.f, 0.025f, 0.f});
  Item button = AddItem(2, {0.3f, 0.025f, 0.f});
  cube.item->gameObject().AddComponent<Kova_Interface_Object>();
  auto& buttonFacade = button.item->gameObject().AddComponent<Kova_Interface_Button>();
  world.RunFrames(20);
  auto* cubeRenderer = cube.item->GetComponentInChildren<engine::Renderer>();
  ASSERT_EQ(cubeRenderer, nullptr) << "the test cubes have no renderer yet";
  for (Item* i : {&cube, &button}) {
    i->item->GetComponentInChildren<Kova_Interaction_Item_Collider>()
        ->gameObject()
        .AddComponent<engine::Renderer>()
        .material.color = kSimpleColor;
    // Must follow the colour assignment above, as the renderer's colour at this moment is the one
    // the facades later return to.
    i->item->GetComponentInChildren<Kova_Interaction_Item_Collider>()->SetOrgColor();
  }
  auto colour = [](Item& i) {
    return i.item->GetComponentInChildren<engine::Renderer>()->material.color;
  };
  const engine::Color red{1.f, 0.f, 0.f, 1.f};

  cube.item->ChangeColor(red);
  button.item->ChangeColor(red);
  world.Frame();
  EXPECT_EQ(colour(button), kSimpleColor) << "a resting button is recoloured every frame";
  EXPECT_EQ(colour(cube), red) << "a full item waits for its EStatic event";
  Publish(1, EEventObjectType::EStatic);
  EXPECT_EQ(colour(cube), kSimpleColor);

  BareHand hand = AddHand(true, {0.3f, 0.06f, 0.f});
  world.Frame();
  // Takes the button out of its resting state before it is painted red, so the next frame has to
  // leave the red alone.
  Pinch(hand, 2);
  button.item->ChangeColor(red);
  world.Frame();
  EXPECT_EQ(buttonFacade.GetObjectItemState(), E_Object_State::EPinch);
  EXPECT_EQ(colour(button), red) << "only at rest";
}

TEST_F(Facade, ObjectQueriesAndTheTypedLookupById) {
  AddTable();
  Item cube = AddItem(1, {0.f, 0.025f, 0.f});
  Simple s = AddSimple(7, {0.3f, 0.3f, 0.f});
  AddSimpleManager();
  // Sits on the manager's own object because the lookup works through the object manager beside
  // it; the one created further down has none and finds nothing.
  auto& lookup = manager->gameObject().AddComponent<Kova_Interface_Object_Manager>();
  auto& full = cube.item->gameObject().AddComponent<Kova_Interface_Object>();
  auto& simple = s.item->gameObject().AddComponent<Kova_Interface_Simple_Object>();
  // Has no item on its object, to pin down the fallbacks: kNoObjectId and EStatic.
  auto& bare = world.CreateObject("Bare").AddComponent<Kova_Interface_Object>();
  world.RunFrames(20);

  // Checked while this is the sole lookup component in the world, before a second one is created
  // below.
  EXPECT_EQ(Kova_Interface_Object_Manager::GetObjectManager(), &lookup);
  EXPECT_EQ(full.GetObjectId(), 1);
  EXPECT_EQ(full.GetObjectItemState(), E_Object_State::EStatic);
  EXPECT_EQ(simple.GetObjectId(), -7);
  EXPECT_EQ(simple.GetObjectItemState(), E_Object_State::ENone);
  EXPECT_EQ(bare.GetObjectId(), kNoObjectId);
  EXPECT_EQ(bare.GetObjectItemState(), E_Object_State::EStatic);

  engine::Rigidbody* body = nullptr;
  lookup.GetItemObject(1, body);
  EXPECT_EQ(body, cube.body);
  // body still points at the cube from the lookup before, so the null that follows shows that a
  // failed lookup clears the output.
  lookup.GetItemObject(-7, body);
  EXPECT_EQ(body, nullptr) << "only full items";
  auto& elsewhere = world.CreateObject("Elsewhere").AddComponent<Kova_Interface_Object_Manager>();
  elsewhere.GetItemObject(1, body);
  EXPECT_EQ(body, nullptr) << "no object manager beside it";
  Kova_Interface_Object_Manager::ResetForTests();
}

// A reset button among a moved cube and a moved simple item; each clap on it is told by its
// item's EClap event.
class ResetButton : public Facade {
 protected:
  void SetUp() override {
    Facade::SetUp();
    AddTable();
    cube = AddItem(1, {0.f, 0.025f, 0.f});
    simple = AddSimple(7, {0.3f, 0.025f, 0.f});
    AddSimpleManager();
    button = AddItem(2, {-0.3f, 0.025f, 0.f});
    button.item->mObjectType = EObject_Type::EButton;
    resetButton = &button.item->gameObject().AddComponent<Kova_Reset_Button>();
    auto* face = button.item->GetComponentInChildren<Kova_Interaction_Item_Collider>();
    buttonRenderer = &face->gameObject().AddComponent<engine::Renderer>();
    buttonRenderer->material.color = kSimpleColor;
    face->SetOrgColor();
    world.RunFrames(20);
    // The homes are read after the 20 settling frames, not taken from the spawn positions, because
    // WasReset allows just a millimetre of difference.
    cubeHome = cube.item->transform().position();
    simpleHome = simple.item->transform().position();
  }
  // Puts both items far outside WasReset's tolerance. No frame runs here, so a caller can trigger
  // the reset before physics moves them.
  void MoveAway() {
    cube.item->transform().SetPosition(cubeHome + glm::vec3(0.4f, 0.f, 0.f));
    simple.item->transform().SetPosition({0.3f, 0.5f, 0.4f});
  }
  bool WasReset() const {
    // Within a millimetre: both rest on the table again, and physics may settle them a little.
    return glm::distance(cube.item->transform().position(), cubeHome) < 1e-3f &&
           glm::distance(simple.item->transform().position(), simpleHome) < 1e-3f;
  }

  Item cube, button;
  Simple simple;
  glm::vec3 cubeHome{0.f};
  glm::vec3 simpleHome{0.f};
  Kova_Reset_Button* resetButton = nullptr;
  engine::Renderer* buttonRenderer = nullptr;
};

// The first reset at 0 s blocks for 0.8 s, so 0.4 is refused and 0.9 resets. From then on the wait
// is 0.5 s: 1.2 comes 0.3 s after that reset and is refused, 1.46 comes 0.56 s after it and
// resets.
TEST_F(ResetButton, AClapResetsOnceAndReArmsAfterPointEightThenPointFiveSeconds) {
  // (seconds after the first clap, whether that clap resets)
  struct Clap {
    float at;
    bool resets;
  };
  const Clap claps[] = {{0.f, true}, {0.4f, false}, {0.9f, true}, {1.2f, false}, {1.46f, true}};
  float now = 0.f;
  for (const Clap& c : claps) {
    SCOPED_TRACE(c.at);
    // The small slack absorbs rounding in the summed 0.02 s steps; without it a sum just short of
    // the target would cost an extra frame.
    while (now + 1e-4f < c.at) {
      world.Frame();
      now += 0.02f;
    }
    MoveAway();
    Publish(button.item->idObject, EEventObjectType::EClap, EObject_Type::EButton);
    // The reset happens inside Publish, so the positions are compared before a frame runs. The
    // flag and the grey colour below are expected for refused claps too.
    EXPECT_EQ(WasReset(), c.resets);
    EXPECT_TRUE(resetButton->isTrigger);
    EXPECT_EQ(buttonRenderer->material.color, engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    world.Frame();
    now += 0.02f;
    EXPECT_EQ(buttonRenderer->material.color, kSimpleColor) << "at rest it takes its colour back";
  }
  Publish(button.item->idObject, EEventObjectType::EPoke, EObject_Type::EButton);
  EXPECT_EQ(buttonRenderer->material.color, engine::Color(1.f, 0.f, 0.f, 1.f));
}

// The finger is a kinematic body moved by hand between a spot 0.3 m from the pad's centre and the
// centre itself. The boxes reach 0.03 m and 0.0075 m from their centres, so they are clearly apart
// or clearly overlapping.
TEST_F(ResetButton, ATriggerButtonResetsWhenSomethingEntersIt) {
  engine::GameObject& pad = world.CreateObject("ResetPad");
  pad.transform().SetPosition({0.f, 0.5f, 0.5f});
  auto& padBox = pad.AddComponent<engine::BoxCollider>();
  padBox.SetSize(glm::vec3(0.06f));
  padBox.SetIsTrigger(true);
  auto& trigger = pad.AddComponent<Kova_Button_Reset>();
  engine::GameObject& finger = world.CreateObject("Fingertip");
  finger.transform().SetPosition({0.f, 0.5f, 0.8f});
  finger.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  finger.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.015f));
  world.RunFrames(3);

  // In, out and in again within 0.8 s: one reset; in again later: another.
  struct Entry {
    int framesOutside;
    bool resets;
  };
  // At 0.02 s a frame, the second entry comes about 12 frames or 0.24 s after the first and is
  // refused. The third comes 47 frames or 0.94 s after the second, past the 0.8 s whichever of the
  // two it is counted from.
  for (const Entry& e : {Entry{1, true}, Entry{10, false}, Entry{45, true}}) {
    SCOPED_TRACE(e.framesOutside);
    finger.transform().SetPosition({0.f, 0.5f, 0.8f});
    world.RunFrames(e.framesOutside);
    // Done after the frames outside and just before the entry, so a return to the homes can be put
    // down to this entry.
    MoveAway();
    finger.transform().SetPosition({0.f, 0.5f, 0.5f});
    // Physics has to run for the overlap to be noticed, unlike the clap, which resets within the
    // call.
    world.RunFrames(2);
    EXPECT_EQ(WasReset(), e.resets);
  }
  // Still set, since the last reset was at most two frames ago.
  EXPECT_TRUE(trigger.isTrigger);
}

}  // namespace

// Physics through the components: Rigidbody, the colliders and Physics, stepped by the World
// with a fixed frame time of one physics step per frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<object> <hook> <other object>" for every contact hook it receives.
class ContactLog : public Component {
 public:
  explicit ContactLog(std::vector<std::string>& log) : log_(log) {}

  void OnTriggerBegin(Collider& other) override { Note("trigger begin", other.gameObject()); }
  void OnTriggerStay(Collider& other) override { Note("trigger stay", other.gameObject()); }
  void OnTriggerEnd(Collider& other) override { Note("trigger end", other.gameObject()); }
  void OnCollisionBegin(const Collision& c) override {
    last = c;
    Note("collision begin", *c.gameObject);
  }
  void OnCollisionStay(const Collision& c) override { Note("collision stay", *c.gameObject); }
  void OnCollisionEnd(const Collision& c) override { Note("collision end", *c.gameObject); }

  Collision last;

 private:
  void Note(const char* what, const GameObject& other) {
    log_.push_back(gameObject().name() + " " + what + " " + other.name());
  }
  std::vector<std::string>& log_;
};

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() { world.SetFixedFrameTime(0.02f); }

  GameObject& Object(const char* name, glm::vec3 position, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(GameObject& o, glm::vec3 size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
  }
  Rigidbody& Body(GameObject& o, bool kinematic, bool gravity = true) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }
  ContactLog& Listen(GameObject& o) { return o.AddComponent<ContactLog>(log); }
  // From here to the end of the test, the texts of the log lines whose level `keep` takes go
  // to `logged`.
  template <class Keep>
  void CaptureLog(Keep keep) {
    Log::ResetForTests();
    Log::AddListener(this, CallbackKey("captured"),
                     [this, keep](const std::string& text, const std::string&, LogLevel level) {
                       if (keep(level)) logged.push_back(text);
                     });
    capturing_ = true;
  }
  ~PhysicsScene() override {
    if (capturing_) Log::RemoveListener(this, CallbackKey("captured"));
  }
  // One frame (one physics step); returns and clears what was logged.
  std::vector<std::string> Frame() {
    log.clear();
    world.Frame();
    return log;
  }

  World world;
  std::vector<std::string> log;
  std::vector<std::string> logged;

 private:
  bool capturing_ = false;
};

// --- Events --------------------------------------------------------------------------------------

TEST_F(PhysicsScene, FingertipMovedIntoItemTriggerBeginsStaysAndEnds) {
  // An item resting on a table: dynamic body on the root, a solid child and a larger trigger
  // child around it.
  Box(Object("Table", {0, 0.955f, 0}), {1.f, 0.04f, 1.f});  // top at 0.975
  GameObject& item = Object("Item", {0, 1.002f, 0});
  Rigidbody& body = Body(item, false);
  Box(Object("ItemBody", {0, 1.002f, 0}, &item.transform()), {0.05f, 0.05f, 0.05f});
  GameObject& trigger = Object("ItemTrigger", {0, 1.002f, 0}, &item.transform());
  Box(trigger, {0.1f, 0.1f, 0.1f}, true);
  Listen(item);
  Listen(trigger);
  // A kinematic fingertip of 4 mm.
  GameObject& tip = Object("Tip", {0.2f, 1, 0});
  Body(tip, true);
  Box(tip, {0.004f, 0.004f, 0.004f});
  Listen(tip);
  for (int i = 0; i < 150; ++i) Frame();
  ASSERT_TRUE(body.IsSleeping());
  const glm::vec3 rest = item.transform().position();

  EXPECT_THAT(Frame(), IsEmpty());
  tip.transform().SetPosition({0.045f, 1, 0});  // inside the trigger, outside the solid child
  // Both parties hear of it (the item's root too, as the trigger's body), in collider order.
  EXPECT_THAT(Frame(), ElementsAre("ItemTrigger trigger begin Tip", "Item trigger begin Tip",
                                   "Tip trigger begin ItemTrigger"));
  tip.transform().SetPosition({0.044f, 1.001f, 0});
  const auto stay = ElementsAre("ItemTrigger trigger stay Tip", "Item trigger stay Tip",
                                "Tip trigger stay ItemTrigger");
  EXPECT_THAT(Frame(), stay);
  EXPECT_THAT(Frame(), stay);
  tip.transform().SetPosition({0.2f, 1, 0});
  EXPECT_THAT(Frame(), ElementsAre("ItemTrigger trigger end Tip", "Item trigger end Tip",
                                   "Tip trigger end ItemTrigger"));
  EXPECT_THAT(Frame(), IsEmpty());
  // The item slept through it: triggers do not push and the fingertip never touched the solid.
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(item.transform().position(), rest);
}

enum class Kind { kStatic, kAnimated, kKinematic, kDynamic };
struct Party {
  Kind kind;
  bool trigger;
};

std::string Describe(Party p) {
  const char* k[] = {"static", "animated", "kinematic", "dynamic"};
  return std::string(k[static_cast<int>(p.kind)]) + (p.trigger ? " trigger" : " solid");
}

TEST_F(PhysicsScene, EventMatrixOfStaticAnimatedKinematicDynamicSolidsAndTriggers) {
  // "Animated" is a collider without a body whose transform moves every step (a hand bone):
  // it counts as static for the rules.
  const Party parties[] = {{Kind::kStatic, false},    {Kind::kStatic, true},
                           {Kind::kAnimated, false},  {Kind::kAnimated, true},
                           {Kind::kKinematic, false}, {Kind::kKinematic, true},
                           {Kind::kDynamic, false},   {Kind::kDynamic, true}};
  for (size_t i = 0; i < std::size(parties); ++i) {
    for (size_t j = i; j < std::size(parties); ++j) {
      const Party pa = parties[i], pb = parties[j];
      SCOPED_TRACE(Describe(pa) + " vs " + Describe(pb));
      auto hasBody = [](Party p) { return p.kind == Kind::kKinematic || p.kind == Kind::kDynamic; };
      std::string expected;
      if (pa.trigger || pb.trigger) {
        if (hasBody(pa) || hasBody(pb)) expected = "trigger";
      } else if (pa.kind == Kind::kDynamic || pb.kind == Kind::kDynamic) {
        expected = "collision";
      }

      World w;
      w.SetFixedFrameTime(0.02f);
      std::vector<std::string> events;
      auto make = [&](const char* name, Party p, float x) -> GameObject& {
        GameObject& o = w.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        if (hasBody(p)) {
          auto& rb = o.AddComponent<Rigidbody>();
          rb.SetIsKinematic(p.kind == Kind::kKinematic);
          rb.SetUseGravity(false);
        }
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize({0.1f, 0.1f, 0.1f});
        c.SetIsTrigger(p.trigger);
        o.AddComponent<ContactLog>(events);
        return o;
      };
      GameObject& a = make("A", pa, 0.f);
      GameObject& b = make("B", pb, 0.06f);
      w.Frame();  // the animated ones have been through a step: moving them now animates them
      for (int step = 0; step < 3; ++step) {
        for (GameObject* o : {&a, &b}) {
          Party p = o == &a ? pa : pb;
          if (p.kind == Kind::kAnimated) {
            o->transform().SetPosition(o->transform().position() + glm::vec3(0, 0.001f, 0));
          }
        }
        w.Frame();
      }
      std::vector<std::string> want;
      if (!expected.empty()) {
        for (const char* phase : {" begin", " stay", " stay", " stay"}) {
          want.push_back("A " + expected + phase + " B");
          want.push_back("B " + expected + phase + " A");
        }
        if (expected == "collision") want.resize(2);  // the dynamic body is pushed apart
      }
      if (expected == "collision") {
        ASSERT_GE(events.size(), 2u);
        events.resize(2);
      }
      EXPECT_EQ(events, want);
    }
  }
}

TEST_F(PhysicsScene, BoxFallsOnTableReportsUpwardContactThenRests) {
  GameObject& table = Object("Table", {0, 0.75f, 0});
  Box(table, {1.f, 0.04f, 0.6f});  // top at 0.77
  GameObject& box = Object("Box", {0.1f, 1.2f, 0});
  Rigidbody& rb = Body(box, false);
  Box(box, {0.1f, 0.1f, 0.1f});
  ContactLog& boxLog = Listen(box);
  ContactLog& tableLog = Listen(table);

  std::vector<std::string> all;
  for (int i = 0; i < 200; ++i) {
    for (const std::string& s : Frame()) {
      if (s.find("stay") == std::string::npos) all.push_back(s);
    }
  }
  EXPECT_THAT(all, ElementsAre("Table collision begin Box", "Box collision begin Table"));
  ASSERT_GT(boxLog.last.contactCount(), 0);
  for (const ContactPoint& p : boxLog.last.contacts) {
    EXPECT_GT(p.normal.y, 0.99f);  // from the table towards the box
    EXPECT_LE(p.separation, 0.f);
    EXPECT_NEAR(p.point.y, 0.77f, 0.01f);
  }
  EXPECT_EQ(boxLog.last.gameObject.get(), &table);
  EXPECT_EQ(boxLog.last.transform(), &table.transform());
  EXPECT_FALSE(boxLog.last.rigidbody);  // the table is static
  EXPECT_EQ(tableLog.last.rigidbody.get(), &rb);
  EXPECT_LT(tableLog.last.GetContact(0).normal.y, -0.99f);
  // Resting on the table, its pose written back to the transform, and asleep.
  EXPECT_NEAR(box.transform().position().y, 0.82f, 0.002f);
  EXPECT_NEAR(box.transform().position().x, 0.1f, 0.002f);
  EXPECT_TRUE(rb.IsSleeping());
  EXPECT_THAT(Frame(), IsEmpty());  // no stay events while both sides sleep
}

// Two bodies asleep on each other: their pair is carried from step to step without a walk of
// its points, and keeps touching (no end, no stay) until something wakes them.
TEST_F(PhysicsScene, StackedBodiesAsleepKeepTheirContactQuietly) {
  GameObject& table = Object("Table", {0, 0.75f, 0});
  Box(table, {1.f, 0.04f, 0.6f});  // top at 0.77
  GameObject& lower = Object("Lower", {0, 0.821f, 0});
  Rigidbody& lowerBody = Body(lower, false);
  Box(lower, {0.1f, 0.1f, 0.1f});
  GameObject& upper = Object("Upper", {0, 0.922f, 0});
  Rigidbody& upperBody = Body(upper, false);
  Box(upper, {0.1f, 0.1f, 0.1f});
  Listen(upper);

  std::vector<std::string> all;
  int frames = 0;
  for (; frames < 400 && !(lowerBody.IsSleeping() && upperBody.IsSleeping()); ++frames) {
    for (const std::string& s : Frame()) all.push_back(s);
  }
  ASSERT_TRUE(lowerBody.IsSleeping() && upperBody.IsSleeping());
  EXPECT_THAT(all, ::testing::Contains("Upper collision begin Lower"));
  for (int i = 0; i < 20; ++i) EXPECT_THAT(Frame(), IsEmpty());  // asleep: still touching

  upperBody.WakeUp();
  EXPECT_THAT(Frame(), ElementsAre("Upper collision stay Lower"));  // the same contact
}

TEST_F(PhysicsScene, SwitchedOffColliderSendsNoEndEvent) {
  struct Case {
    const char* name;
    void (*switchOff)(World&, GameObject& tip);
    void (*switchOn)(GameObject& tip);
  };
  const Case cases[] = {
      {"collider disabled",
       [](World&, GameObject& t) { t.GetComponent<Collider>()->SetEnabled(false); },
       [](GameObject& t) { t.GetComponent<Collider>()->SetEnabled(true); }},
      {"object deactivated", [](World&, GameObject& t) { t.SetActive(false); },
       [](GameObject& t) { t.SetActive(true); }},
      {"object destroyed", [](World& w, GameObject& t) { w.Destroy(t); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.SetFixedFrameTime(0.02f);
    std::vector<std::string> events;
    GameObject& button = w.CreateObject("Button");
    button.AddComponent<BoxCollider>().SetIsTrigger(true);
    button.AddComponent<ContactLog>(events);
    GameObject& tip = w.CreateObject("Tip");
    tip.AddComponent<Rigidbody>().SetIsKinematic(true);
    tip.AddComponent<SphereCollider>().SetRadius(0.005f);
    tip.AddComponent<ContactLog>(events);
    w.Frame();
    EXPECT_THAT(events, ElementsAre("Button trigger begin Tip", "Tip trigger begin Button"));
    events.clear();
    c.switchOff(w, tip);
    w.RunFrames(3);
    // A destroyed object lives to the end of the next frame, so it may still stay once.
    for (const std::string& e : events) EXPECT_EQ(e.find("end"), std::string::npos) << e;
    if (c.switchOn != nullptr) {
      EXPECT_THAT(events, IsEmpty());
      c.switchOn(tip);
      w.Frame();
      EXPECT_THAT(events, ElementsAre("Button trigger begin Tip", "Tip trigger begin Button"));
    } else {
      EXPECT_EQ(w.Find("Tip"), nullptr);
    }
  }
}

TEST_F(PhysicsScene, ContactsGoOnWhenAColliderChangesBodyOrLayer) {
  GameObject& zone = Object("Zone", {0, 0, 0});
  Body(zone, true);
  Box(zone, {0.2f, 0.2f, 0.2f}, true);
  GameObject& ball = Object("Ball", {0, 0, 0});
  ball.AddComponent<SphereCollider>().SetRadius(0.02f);
  Listen(ball);
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger begin Zone"));

  // Given a body, then a parent with a body instead: still the same contact, now heard on the
  // new body's object too.
  Rigidbody& own = Body(ball, true);
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger stay Zone"));
  GameObject& holder = Object("Holder", {0, 0, 0});
  Body(holder, true);
  Listen(holder);
  world.Destroy(&own);
  world.Frame();
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger stay Zone"));
  ball.transform().SetParent(&holder.transform());
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger stay Zone", "Holder trigger stay Zone"));
  EXPECT_EQ(ball.GetComponent<Collider>()->attachedRigidbody(), holder.GetComponent<Rigidbody>());

  // Onto a layer that does not meet the zone's: the contact ends, once.
  Physics::IgnoreLayerCollision(world, 0, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(world, 9, 0));
  ball.SetLayer(9);
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger end Zone", "Holder trigger end Zone"));
  EXPECT_THAT(Frame(), IsEmpty());
  ball.SetLayer(0);
  EXPECT_THAT(Frame(), ElementsAre("Ball trigger begin Zone", "Holder trigger begin Zone"));
}

// On its first trigger begin, switches a collider off and gives a new object a collider,
// which takes over the physics slot that the first one left.
struct SwapOnFirstBegin : Component {
  void OnTriggerBegin(Collider&) override {
    if (std::exchange(done, true)) return;
    victim->SetEnabled(false);
    newcomer->AddComponent<SphereCollider>().SetRadius(0.005f);
  }
  Collider* victim = nullptr;
  GameObject* newcomer = nullptr;
  bool done = false;
};

TEST_F(PhysicsScene, EventsOfAColliderSwitchedOffByAHookDoNotReachItsSuccessor) {
  GameObject& button = Object("Button", {0, 1, 0});
  Box(button, {0.1f, 0.1f, 0.1f}, true);
  Listen(button);
  auto& swap = button.AddComponent<SwapOnFirstBegin>();
  for (const char* name : {"TipA", "TipB"}) {
    GameObject& tip = Object(name, {0, 1, 0});
    Body(tip, true);
    Box(tip, {0.01f, 0.01f, 0.01f});
    Listen(tip);
  }
  GameObject& newcomer = Object("Newcomer", {5, 1, 0});
  Listen(newcomer);
  swap.victim = world.Find("TipB")->GetComponent<Collider>();
  swap.newcomer = &newcomer;
  // TipB's begin comes after TipA's, whose first hook switched TipB off.
  EXPECT_THAT(Frame(), ElementsAre("Button trigger begin TipA", "TipA trigger begin Button"));
  EXPECT_THAT(Frame(), ElementsAre("Button trigger stay TipA", "TipA trigger stay Button"));
}

TEST_F(PhysicsScene, AnExceptionInOneHookDoesNotStopTheOthers) {
  struct Thrower : Component {
    void OnTriggerBegin(Collider&) override { throw std::runtime_error("boom"); }
  };
  CaptureLog([](LogLevel level) { return level == LogLevel::kException; });
  GameObject& a = Object("A", {0, 0, 0});
  Body(a, true);
  Box(a, {0.1f, 0.1f, 0.1f}, true);
  a.AddComponent<Thrower>();
  Listen(a);
  GameObject& b = Object("B", {0.05f, 0, 0});
  Box(b, {0.1f, 0.1f, 0.1f});
  Listen(b);
  EXPECT_THAT(Frame(), ElementsAre("A trigger begin B", "B trigger begin A"));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

// A hook that steps physics or dispatches its events again would replace what the dispatch
// goes through: both are refused with one log line, and every other hook runs as usual.
TEST_F(PhysicsScene, AHookCannotStepOrDispatchAgain) {
  struct Restepper : Component {
    void OnTriggerBegin(Collider&) override {
      world().fixedStepSystem()->Step(0.02f);
      world().fixedStepSystem()->DispatchEvents();
    }
  };
  CaptureLog([](LogLevel level) { return level == LogLevel::kError; });
  GameObject& a = Object("A", {0, 0, 0});
  Body(a, true);
  Box(a, {0.1f, 0.1f, 0.1f}, true);
  a.AddComponent<Restepper>();
  Listen(a);
  for (const char* name : {"B", "C"}) {
    GameObject& o = Object(name, {0.05f, 0, 0});
    Box(o, {0.1f, 0.1f, 0.1f});
    Listen(o);
  }
  EXPECT_THAT(Frame(), ElementsAre("A trigger begin B", "B trigger begin A", "A trigger begin C",
                                   "C trigger begin A"));
  EXPECT_THAT(logged, ElementsAre("Physics: Step called from a contact hook; ignored"));
  EXPECT_THAT(Frame(), ElementsAre("A trigger stay B", "B trigger stay A", "A trigger stay C",
                                   "C trigger stay A"));
}

// The dispatch calls only types that override a contact hook, so the classification must see
// every way of overriding one: any single hook, or one inherited from a base between.
struct HearsEndOnly : Component {
  void OnCollisionEnd(const Collision&) override {}
};
struct HearsTriggerStayOnly : Component {
  void OnTriggerStay(Collider&) override {}
};
struct InheritsContactLog : ContactLog {
  using ContactLog::ContactLog;
  void OnUpdate() override {}
};
struct UpdatesOnly : Component {
  void OnUpdate() override {}
};

TEST_F(PhysicsScene, ContactHooksReachEveryTypeThatOverridesOne) {
  GameObject& o = Object("O", {0, 0, 0});
  const struct {
    const char* name;
    const Component& component;
    bool hears;
  } cases[] = {
      {"collision end only", o.AddComponent<HearsEndOnly>(), true},
      {"trigger stay only", o.AddComponent<HearsTriggerStayOnly>(), true},
      {"inherited from a base", o.AddComponent<InheritsContactLog>(log), true},
      {"per-frame hook only", o.AddComponent<UpdatesOnly>(), false},
      {"rigid body", o.AddComponent<Rigidbody>(), false},
      {"collider", o.AddComponent<SphereCollider>(), false},
      {"transform", o.transform(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.component.hearsContacts(), c.hears) << c.name;

  // Delivered through the inherited override, to the body's object from a child collider too.
  GameObject& zone = Object("Zone", {0, 0, 0});
  Box(zone, {0.2f, 0.2f, 0.2f}, true);
  GameObject& holder = Object("Holder", {1, 0, 0});
  Body(holder, true);
  holder.AddComponent<InheritsContactLog>(log);
  GameObject& tip = Object("Tip", {1, 0, 0}, &holder.transform());
  tip.AddComponent<SphereCollider>().SetRadius(0.02f);
  tip.AddComponent<InheritsContactLog>(log);
  o.SetActive(false);
  Frame();
  holder.transform().SetPosition({0, 0, 0});
  EXPECT_THAT(Frame(), ElementsAre("Tip trigger begin Zone", "Holder trigger begin Zone"));
}

TEST_F(PhysicsScene, ListenersJoiningOrLeavingAContactHearFromTheNextStep) {
  GameObject& zone = Object("Zone", {0, 0, 0});
  Box(zone, {0.2f, 0.2f, 0.2f}, true);
  GameObject& item = Object("Item", {0, 0, 0});
  Body(item, true);
  GameObject& child = Object("Child", {0, 0, 0}, &item.transform());
  child.AddComponent<SphereCollider>().SetRadius(0.02f);
  std::vector<std::string> second;
  EXPECT_THAT(Frame(), IsEmpty());  // no listener yet

  ContactLog& first = Listen(child);
  EXPECT_THAT(Frame(), ElementsAre("Child trigger stay Zone"));
  // One leaves and another joins in the same frame: the count of components is as before.
  world.Destroy(&first);
  world.Frame();
  log.clear();
  child.AddComponent<ContactLog>(second);
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_THAT(second, ElementsAre("Child trigger stay Zone"));
  // On the body's object too, and disabled ones are skipped while they stay listed.
  ContactLog& onBody = Listen(item);
  second.clear();
  EXPECT_THAT(Frame(), ElementsAre("Item trigger stay Zone"));
  onBody.SetEnabled(false);
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_THAT(second, ElementsAre("Child trigger stay Zone", "Child trigger stay Zone"));
}

// --- Sizes and speeds ----------------------------------------------------------------------------

TEST_F(PhysicsScene, ScaledMillimetreCollidersTouchAtTheirRealSize) {
  // Unit-size colliders scaled down by their transforms to 4 mm fingertips.
  for (const float gap : {0.002f, -0.0005f}) {
    SCOPED_TRACE(gap > 0 ? "2 mm apart" : "overlapping");
    World w;
    w.SetFixedFrameTime(0.02f);
    std::vector<std::string> events;
    GameObject& a = w.CreateObject("A");
    a.transform().SetLocalScale(glm::vec3(0.004f));
    auto& rb = a.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    a.AddComponent<BoxCollider>();
    a.AddComponent<ContactLog>(events);
    GameObject& b = w.CreateObject("B");
    b.transform().SetLocalScale(glm::vec3(0.004f));
    b.transform().SetPosition({0.004f + gap, 0, 0});
    b.AddComponent<SphereCollider>();  // radius 0.5 scaled: 2 mm
    w.Frame();
    if (gap > 0) {
      EXPECT_THAT(events, IsEmpty());
    } else {
      EXPECT_THAT(events, ElementsAre("A collision begin B"));
    }
  }
}

TEST_F(PhysicsScene, ThrownBallDoesNotPassThroughTable) {
  GameObject& table = Object("Table", {0, 0.75f, 0});
  Box(table, {1.f, 0.02f, 1.f});
  GameObject& ball = Object("Ball", {0, 1.5f, 0});
  Rigidbody& rb = Body(ball, false);
  ball.AddComponent<SphereCollider>().SetRadius(0.025f);
  rb.SetVelocity({0, -50.f, 0});
  for (int i = 0; i < 30; ++i) world.Frame();
  EXPECT_GT(ball.transform().position().y, 0.76f);
}

// --- Bodies --------------------------------------------------------------------------------------

TEST_F(PhysicsScene, KinematicFollowsItsParentAndPushesDynamicBodies) {
  GameObject& palm = Object("Palm", {-0.3f, 0, 0});
  GameObject& held = Object("Held", {-0.3f, 0, 0}, &palm.transform());
  Body(held, true);
  Box(held, {0.1f, 0.1f, 0.1f});
  GameObject& box = Object("Box", {0, 0, 0});
  Body(box, false, false);
  Box(box, {0.1f, 0.1f, 0.1f});
  Listen(box);
  std::vector<std::string> begins;
  for (int i = 0; i < 20; ++i) {
    palm.transform().SetPosition(palm.transform().position() + glm::vec3(0.02f, 0, 0));
    for (const std::string& s : Frame()) {
      if (s.find("begin") != std::string::npos) begins.push_back(s);
    }
  }
  EXPECT_THAT(begins, ElementsAre("Box collision begin Held"));
  EXPECT_NEAR(held.transform().position().x, 0.1f, 1e-5f);  // not moved by physics
  EXPECT_GT(box.transform().position().x, 0.15f);           // pushed ahead of it
}

TEST_F(PhysicsScene, BodyFrozenOnAllAxesFollowsItsBoneAndPushes) {
  // A finger bone collider with a dynamic body frozen on every axis, hanging under a joint that
  // animation moves and turns every frame, sweeps through a box resting on a table.
  Box(Object("Table", {0, 0.75f, 0}), {1.f, 0.04f, 1.f});  // top at 0.77
  GameObject& item = Object("Item", {0, 0.82f, 0});
  Body(item, false);
  Box(item, {0.1f, 0.1f, 0.1f});
  Listen(item);
  GameObject& joint = Object("Joint", {-0.2f, 0.82f, 0});
  GameObject& bone = Object("Bone", {0, 0, 0}, &joint.transform());
  const glm::vec3 local{0.012f, 0.003f, -0.002f};
  bone.transform().SetLocalPosition(local);
  Rigidbody& frozen = Body(bone, false);
  frozen.SetVelocity(glm::vec3(0.f));
  frozen.SetConstraints(RigidbodyConstraints::kFreezeAll);
  Box(bone, {0.02f, 0.01f, 0.01f});
  ContactLog& boneLog = Listen(bone);

  std::vector<std::string> begins;
  int boneStaysWithPoints = 0;
  for (int i = 0; i < 400; ++i) {
    const float t = static_cast<float>(i);
    joint.transform().SetPosition({-0.2f + 0.001f * t, 0.82f + 0.002f * std::sin(0.1f * t), 0});
    joint.transform().SetRotation(glm::angleAxis(0.3f * std::sin(0.05f * t), glm::vec3(0, 0, 1)));
    for (const std::string& e : Frame()) {
      if (e.find("begin") != std::string::npos) begins.push_back(e);
      if (e == "Bone collision stay Item" && boneLog.last.contactCount() > 0) {
        ++boneStaysWithPoints;
      }
    }
    // Where the bone hangs is the animation's business only: physics never writes it back.
    ASSERT_EQ(bone.transform().localPosition(), local) << "frame " << i;
    ASSERT_EQ(bone.transform().localRotation(), glm::quat(1, 0, 0, 0)) << "frame " << i;
  }
  EXPECT_THAT(begins, ::testing::Contains("Item collision begin Bone"));
  EXPECT_THAT(begins, ::testing::Contains("Bone collision begin Item"));
  ASSERT_GT(boneLog.last.contactCount(), 0);
  EXPECT_GT(item.transform().position().x, 0.05f);  // pushed along by the bone
  EXPECT_EQ(frozen.velocity(), glm::vec3(0.f));
}

// A moving body's colliders follow it in physics without being pushed again; a change of
// their own, or of the body's scale, made between two steps still reaches physics.
TEST_F(PhysicsScene, CollidersOfAFallingBodyTakeChangesMadeBetweenSteps) {
  struct Case {
    const char* what;
    glm::vec3 childLocal;  // the child trigger's local position after the change
    float bodyScale;       // the body's scale after the change
    float rayX;            // a vertical ray at this offset from the body hits only after it
    bool hitsChild;        // the ray's expected hit: the child trigger, else the body's box
  };
  const Case cases[] = {
      {"child moved", {1.f, 0.f, 0.f}, 1.f, 1.f, true},
      {"body scaled", {0.f, 0.f, 0.f}, 3.f, 0.25f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    w.SetFixedFrameTime(0.02f);
    GameObject& body = w.CreateObject("Body");
    body.transform().SetPosition({0, 10, 0});
    body.AddComponent<Rigidbody>();
    body.AddComponent<BoxCollider>().SetSize(glm::vec3(0.2f));
    GameObject& child = w.CreateObject("Child", &body.transform());
    auto& trigger = child.AddComponent<SphereCollider>();
    trigger.SetRadius(0.05f);
    trigger.SetIsTrigger(true);
    for (int i = 0; i < 5; ++i) w.Frame();  // falling: written back every step

    child.transform().SetLocalPosition(k.childLocal);
    body.transform().SetLocalScale(glm::vec3(k.bodyScale));
    w.Frame();
    const glm::vec3 at = body.transform().position() + glm::vec3(k.rayX, 5.f, 0.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, at, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider.get(),
              k.hitsChild ? static_cast<Collider*>(&trigger) : body.GetComponent<BoxCollider>());
  }
}

TEST_F(PhysicsScene, BodyAtRestUnderATurnedParentIsLeftAlone) {
  // Items live under a manager object; once one sleeps, physics stops touching its transform.
  Box(Object("Table", {0, 0.75f, 0}), {1.f, 0.04f, 1.f});
  GameObject& manager = Object("Manager", {0.337f, 0.1234f, -0.77f});
  manager.transform().SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  GameObject& item = Object("Item", {0.1f, 0.9f, 0.05f}, &manager.transform());
  Rigidbody& rb = Body(item, false);
  Box(item, glm::vec3(0.1f));
  world.RunFrames(200);
  ASSERT_TRUE(rb.IsSleeping());
  const uint64_t changes = item.transform().changeCount();
  const glm::vec3 local = item.transform().localPosition();
  world.RunFrames(20);
  EXPECT_EQ(item.transform().changeCount(), changes);
  EXPECT_EQ(item.transform().localPosition(), local);
  // Moved by hand it is placed there and falls back onto the table.
  item.transform().SetPosition({0.1f, 1.0f, 0.05f});
  world.Frame();
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_LT(item.transform().position().y, 1.0f);
  world.RunFrames(100);
  EXPECT_NEAR(item.transform().position().y, 0.82f, 0.003f);
}

TEST_F(PhysicsScene, SleepingBodyFallsWhenItsSupportGoes) {
  struct Case {
    const char* name;
    bool supportHasBody;  // a dynamic body frozen on all axes, a shelf that only holds
    void (*removeSupport)(World&, GameObject& support);
  };
  auto disable = [](World&, GameObject& s) { s.GetComponent<Collider>()->SetEnabled(false); };
  auto deactivate = [](World&, GameObject& s) { s.SetActive(false); };
  const Case cases[] = {
      {"static collider disabled", false, disable},
      {"static object deactivated", false, deactivate},
      {"static object destroyed", false, [](World& w, GameObject& s) { w.Destroy(s); }},
      {"static collider made a trigger", false,
       [](World&, GameObject& s) { s.GetComponent<Collider>()->SetIsTrigger(true); }},
      {"body's collider disabled", true, disable},
      {"body's object deactivated", true, deactivate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.SetFixedFrameTime(0.02f);
    GameObject& support = w.CreateObject("Support");
    support.transform().SetPosition({0, 0.75f, 0});
    if (c.supportHasBody) {
      support.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::kFreezeAll);
    }
    support.AddComponent<BoxCollider>().SetSize({1.f, 0.04f, 1.f});  // top at 0.77
    GameObject& box = w.CreateObject("Box");
    box.transform().SetPosition({0, 0.83f, 0});
    Rigidbody& rb = box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    w.RunFrames(200);
    ASSERT_TRUE(rb.IsSleeping());
    ASSERT_NEAR(box.transform().position().y, 0.82f, 0.003f);

    c.removeSupport(w, support);
    w.RunFrames(10);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(box.transform().position().y, 0.7f);
  }
}

TEST_F(PhysicsScene, BodiesRemovedTogetherInAnyOrderLeaveNothingBehind) {
  // Two boxes falling fast enough for continuous detection, one on the other, under one parent,
  // and a floor that the lower one is about to reach: each case takes several of them out of
  // the world at the same end of frame, bodies that touch each other or not. A removal that
  // leaves a contact naming a freed body shows at once under AddressSanitizer.
  struct Scene {
    GameObject* parent;
    GameObject* lower;
    GameObject* upper;
    GameObject* floor;
  };
  struct Case {
    const char* name;
    bool colliderFirst;  // component order on each box
    void (*remove)(World&, const Scene&);
  };
  const Case cases[] = {
      {"parent destroyed", false, [](World& w, const Scene& s) { w.Destroy(s.parent); }},
      {"parent destroyed, colliders added first", true,
       [](World& w, const Scene& s) { w.Destroy(s.parent); }},
      {"parent deactivated", false, [](World&, const Scene& s) { s.parent->SetActive(false); }},
      {"lower box, then upper box", false,
       [](World& w, const Scene& s) {
         w.Destroy(s.lower);
         w.Destroy(s.upper);
       }},
      {"upper box, then lower box", true,
       [](World& w, const Scene& s) {
         w.Destroy(s.upper);
         w.Destroy(s.lower);
       }},
      {"floor, then lower box", false,
       [](World& w, const Scene& s) {
         w.Destroy(s.floor);
         w.Destroy(s.lower);
       }},
      {"lower box, then floor", false,
       [](World& w, const Scene& s) {
         w.Destroy(s.lower);
         w.Destroy(s.floor);
       }},
      {"everything", false,
       [](World& w, const Scene& s) {
         w.Destroy(s.upper);
         w.Destroy(s.floor);
         w.Destroy(s.parent);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.SetFixedFrameTime(0.02f);
    Scene s{};
    s.floor = &w.CreateObject("Floor");
    s.floor->transform().SetPosition({0, -0.87f, 0});
    s.floor->AddComponent<BoxCollider>().SetSize({2.f, 0.1f, 2.f});
    s.parent = &w.CreateObject("Parent");
    GameObject* boxes[2];
    for (int i = 0; i < 2; ++i) {
      GameObject& box = w.CreateObject(i == 0 ? "Lower" : "Upper", &s.parent->transform());
      box.transform().SetPosition({0, 0.1f * static_cast<float>(i + 1), 0});
      if (c.colliderFirst) box.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
      box.AddComponent<Rigidbody>();
      if (!c.colliderFirst) box.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
      boxes[i] = &box;
    }
    s.lower = boxes[0];
    s.upper = boxes[1];
    w.RunFrames(20);  // about 4 m/s, the lower box 5 cm above the floor
    ASSERT_LT(s.lower->GetComponent<Rigidbody>()->velocity().y, -3.f);  // still falling

    c.remove(w, s);
    w.RunFrames(3);
    // What stayed is still simulated and queried, what went is gone: a ray down the fall line
    // meets the first of them that is left.
    const char* expected = nullptr;
    for (const char* name : {"Upper", "Lower", "Floor"}) {
      if (expected == nullptr && w.Find(name) != nullptr) expected = name;
    }
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(w, {0, 2.f, 0}, {0, -1.f, 0}, hit), expected != nullptr);
    if (expected != nullptr) {
      EXPECT_EQ(hit.gameObject()->name(), expected);
    }
  }
}

TEST_F(PhysicsScene, RigidbodySettingsAtRunTime) {
  Physics::SetGravity(world, {0, -9.81f, 0});
  GameObject& o = Object("Item", {0, 1, 0});
  Rigidbody& rb = Body(o, true);
  Box(o, {0.1f, 0.1f, 0.1f});
  world.RunFrames(5);
  EXPECT_EQ(o.transform().position(), glm::vec3(0, 1, 0));  // kinematic: stays

  // Released: falls from rest under gravity, from where its transform is now.
  o.transform().SetPosition({0, 2, 0});
  rb.SetIsKinematic(false);
  world.RunFrames(10);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 0.05f);
  EXPECT_LT(o.transform().position().y, 2.f);

  // Freezes are flags that can be saved and restored.
  const RigidbodyConstraints saved = rb.constraints();
  rb.SetConstraints(RigidbodyConstraints::kFreezePositionY | RigidbodyConstraints::kFreezeRotation);
  rb.SetVelocity({1.f, -5.f, 0});
  const float y = o.transform().position().y;
  world.RunFrames(5);
  EXPECT_NEAR(o.transform().position().y, y, 1e-6f);
  EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-3f);
  rb.SetConstraints(saved);
  EXPECT_EQ(rb.constraints(), RigidbodyConstraints::kNone);

  // Sleep holds it until woken; no gravity means it keeps its velocity.
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  const glm::vec3 at = o.transform().position();
  world.RunFrames(3);
  EXPECT_EQ(o.transform().position(), at);
  rb.WakeUp();
  rb.SetUseGravity(false);
  rb.SetVelocity({0, 0, 1.f});
  world.RunFrames(5);
  EXPECT_NEAR(o.transform().position().z, at.z + 0.1f, 1e-3f);
  EXPECT_EQ(Physics::gravity(world), glm::vec3(0, -9.81f, 0));
}

// --- Queries -------------------------------------------------------------------------------------

TEST_F(PhysicsScene, GazeRayHitsTriggerButtonAndMaskExcludesIt) {
  const int ui = 5;
  GameObject& button = Object("Button", {0, 1.5f, 2});
  button.SetLayer(ui);
  Box(button, {0.2f, 0.1f, 0.02f}, true);
  GameObject& wall = Object("Wall", {0, 1.5f, 3});
  Box(wall, {4, 4, 0.1f});
  GameObject& ignored = Object("Reticle", {0, 1.5f, 1});
  ignored.SetLayer(Physics::kIgnoreRaycastLayer);
  Box(ignored, {0.1f, 0.1f, 0.1f});
  world.Frame();

  const glm::vec3 eye{0, 1.5f, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, eye, {0, 0, 1}, hit, 500.f));
  EXPECT_EQ(hit.transform(), &button.transform());
  EXPECT_EQ(hit.gameObject(), &button);
  EXPECT_EQ(hit.collider.get(), button.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 1.99f, 1e-5f);
  EXPECT_NEAR(hit.point.z, 1.99f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-5f);
  // Layer 2 is skipped even when the mask names it.
  ASSERT_TRUE(
      Physics::Raycast(world, eye, {0, 0, 1}, hit, Physics::kInfinity, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject(), &button);

  ASSERT_TRUE(Physics::Raycast(world, eye, {0, 0, 1}, hit, Physics::kInfinity, ~(1u << ui)));
  EXPECT_EQ(hit.gameObject(), &wall);
  ASSERT_TRUE(Physics::Raycast(world, Ray{eye, {0, 0, 1}}, hit, Physics::kInfinity,
                               Physics::kDefaultRaycastLayers, QueryTriggerInteraction::kIgnore));
  EXPECT_EQ(hit.gameObject(), &wall);
  EXPECT_FALSE(Physics::Raycast(world, eye, {0, 0, 1}, 1.5f));
  EXPECT_FALSE(Physics::Raycast(world, eye, {0, 0, -1}));

  // A destroyed hit reads as absent.
  ASSERT_TRUE(Physics::Raycast(world, eye, {0, 0, 1}, hit));
  world.Destroy(button);
  world.Frame();
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(PhysicsScene, BoundsAndClosestPointFollowRotationAndScale) {
  GameObject& o = Object("Bar", {1, 2, 3});
  o.transform().SetLocalScale({2, 1, 1});
  o.transform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  BoxCollider& box = Box(o, {1.f, 0.2f, 0.2f});  // 2 m long after scaling, along world z
  box.SetCenter({0.25f, 0, 0});                  // 0.5 m towards world -z
  const Bounds b = box.bounds();
  EXPECT_NEAR(b.center.z, 2.5f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 0.1f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 0.1f, 1e-5f);

  const glm::vec3 far = box.ClosestPoint({1, 2, 10});
  EXPECT_NEAR(far.z, 3.5f, 1e-5f);
  const glm::vec3 inside{1.05f, 2, 2};
  EXPECT_EQ(box.ClosestPoint(inside), inside);

  CapsuleCollider& cap = o.AddComponent<CapsuleCollider>();
  cap.SetRadius(0.1f);
  cap.SetHeight(1.f);
  cap.SetDirection(0);  // local x: world z, 2 m long with the scale
  EXPECT_NEAR(cap.bounds().extents.z, 1.f, 1e-5f);
  EXPECT_NEAR(cap.bounds().extents.x, 0.1f, 1e-5f);
  cap.SetDirection(3);  // refused
  EXPECT_EQ(cap.direction(), 0);

  box.SetEnabled(false);
  EXPECT_EQ(box.bounds().extents, glm::vec3(0.f));
}

TEST_F(PhysicsScene, NamedLayersAndPrimitives) {
  Physics::ResetLayerNamesForTests();
  EXPECT_EQ(Physics::NameToLayer("Default"), 0);
  EXPECT_EQ(Physics::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(Physics::NameToLayer("KovaPlane"), -1);
  Physics::SetLayerName(8, "KovaPlane");
  EXPECT_EQ(Physics::NameToLayer("KovaPlane"), 8);
  EXPECT_EQ(Physics::LayerToName(8), "KovaPlane");
  EXPECT_EQ(Physics::GetMask({"KovaPlane", "UI", "nothing"}), (1u << 8) | (1u << 5));
  Physics::SetLayerName(40, "x");  // refused with an error line
  EXPECT_EQ(Physics::NameToLayer("x"), -1);
  Physics::ResetLayerNamesForTests();
  EXPECT_EQ(Physics::NameToLayer("KovaPlane"), -1);

  GameObject& cube = Physics::CreatePrimitive(world, PrimitiveType::kCube);
  GameObject& sphere = Physics::CreatePrimitive(world, PrimitiveType::kSphere);
  EXPECT_EQ(cube.name(), "Cube");
  ASSERT_NE(cube.GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(cube.GetComponent<BoxCollider>()->size(), glm::vec3(1.f));
  EXPECT_EQ(cube.GetComponent<Renderer>()->mesh, "Cube");
  ASSERT_NE(sphere.GetComponent<SphereCollider>(), nullptr);
  EXPECT_EQ(sphere.GetComponent<SphereCollider>()->radius(), 0.5f);
  sphere.transform().SetPosition({0, 0, 5});
  world.Frame();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), &cube);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

TEST_F(PhysicsScene, QueriesSeeMovesMadeBeforeTheFirstStepOfAFrame) {
  GameObject& target = Object("Target", {0, 0, 5});
  Box(target, {1, 1, 1});
  target.transform().SetPosition({0, 0, 3});  // moved after the collider was added
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  // Later moves in the same frame need an explicit push.
  target.transform().SetPosition({0, 0, 2});
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  Physics::SyncTransforms(world);
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
}

// --- What each step pushes ----------------------------------------------------------------------

// A World of its own for one case of a table, one physics step per frame.
struct CaseWorld : World {
  CaseWorld() { SetFixedFrameTime(0.02f); }
};

// The object a vertical ray at (x, z) meets first, or nullptr.
const GameObject* HitFromAbove(World& w, float x, float z = 0.f,
                               uint32_t mask = Physics::kDefaultRaycastLayers) {
  RaycastHit hit;
  if (!Physics::Raycast(w, {x, 20.f, z}, {0, -1, 0}, hit, 40.f, mask)) return nullptr;
  return hit.gameObject();
}

TEST_F(PhysicsScene, CollidersFollowAChangeAnywhereAboveThem) {
  // A static collider two levels below the object that changes; a level between may have
  // changed first in the same frame, leaving its subtree marked already.
  struct Case {
    const char* what;
    void (*change)(Transform& grand, Transform& parent, Transform& child, Transform& other);
    float x;  // where the collider is afterwards
  };
  const Case cases[] = {
      {"grand-parent moved",
       [](Transform& g, Transform&, Transform&, Transform&) {
         g.SetPosition({1, 0, 0});
       },
       1.25f},
      {"parent, then grand-parent moved",
       [](Transform& g, Transform& p, Transform&, Transform&) {
         p.SetLocalPosition({0.5f, 0, 0});
         g.SetPosition({1, 0, 0});
       },
       1.5f},
      {"collider, then grand-parent moved",
       [](Transform& g, Transform&, Transform& c, Transform&) {
         c.SetLocalPosition({0.5f, 0, 0});
         g.SetPosition({1, 0, 0});
       },
       1.75f},
      {"grand-parent scaled",
       [](Transform& g, Transform&, Transform&, Transform&) { g.SetLocalScale(glm::vec3(2.f)); },
       0.5f},
      {"grand-parent put under another object",
       [](Transform& g, Transform&, Transform&, Transform& o) { g.SetParent(&o, false); }, 1.25f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CaseWorld w;
    GameObject& other = w.CreateObject("Other");
    other.transform().SetPosition({1, 0, 0});
    GameObject& grand = w.CreateObject("Grand");
    GameObject& parent = w.CreateObject("Parent", &grand.transform());
    parent.transform().SetLocalPosition({0.25f, 0, 0});
    GameObject& child = w.CreateObject("Child", &parent.transform());
    child.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    w.Frame();
    ASSERT_EQ(HitFromAbove(w, 0.25f), &child);

    k.change(grand.transform(), parent.transform(), child.transform(), other.transform());
    w.Frame();
    EXPECT_EQ(HitFromAbove(w, k.x), &child);
    EXPECT_EQ(HitFromAbove(w, 0.25f), nullptr);
  }
}

TEST_F(PhysicsScene, AFallingBodyMovedThroughItsParentIsPlacedThere) {
  // Written back every step, the body and the collider below it stay marked as changed (nothing
  // reads their world pose), so the mark of the parent's change stops at the body.
  GameObject& carrier = Object("Carrier", {0, 0, 0});
  GameObject& falling = Object("Falling", {0, 10, 0}, &carrier.transform());
  Body(falling, false);
  Box(falling, glm::vec3(0.1f));
  GameObject& part = Object("Part", {0.5f, 10, 0}, &falling.transform());
  Box(part, glm::vec3(0.1f));
  world.RunFrames(5);
  carrier.transform().SetPosition({2, 0, 0});
  world.Frame();
  EXPECT_EQ(HitFromAbove(world, 2.f), &falling);
  EXPECT_EQ(HitFromAbove(world, 2.5f), &part);
  EXPECT_EQ(HitFromAbove(world, 0.f), nullptr);
  EXPECT_EQ(HitFromAbove(world, 0.5f), nullptr);
}

TEST_F(PhysicsScene, ALayerChangeAloneReachesPhysics) {
  // Also when the collider's pose cannot be taken in the same step (physics keeps the last one).
  for (const bool badPose : {false, true}) {
    SCOPED_TRACE(badPose ? "with a non-finite pose" : "alone");
    CaseWorld w;
    GameObject& wall = w.CreateObject("Wall");
    wall.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    w.Frame();
    wall.SetLayer(9);
    if (badPose) wall.transform().SetLocalPosition({std::nanf(""), 0, 0});
    w.RunFrames(2);
    EXPECT_EQ(HitFromAbove(w, 0.f, 0.f, ~(1u << 9)), nullptr);
    EXPECT_EQ(HitFromAbove(w, 0.f, 0.f, 1u << 9), &wall);
  }
}

// After the step, moves its own object and another one, then destroys its own: the object goes
// at the end of the frame, before the next step has pushed the moves.
struct MoveThenGo : Component {
  void OnLateUpdate() override {
    transform().SetLocalPosition({0, 0, 1});
    other->SetLocalPosition({2, 0, 0});
    world().Destroy(&gameObject());
  }
  Transform* other = nullptr;
};

TEST_F(PhysicsScene, AnObjectThatMovedAndWentIsPassedByAndTheOthersArePushed) {
  GameObject& going = Object("Going", {0, 0, 0});
  Box(going, glm::vec3(0.1f));
  Box(Object("GoingChild", {0, 0, 0.5f}, &going.transform()), glm::vec3(0.1f));
  GameObject& staying = Object("Staying", {1, 0, 0});
  Box(staying, glm::vec3(0.1f));
  going.AddComponent<MoveThenGo>().other = &staying.transform();
  world.Frame();
  ASSERT_EQ(world.Find("Going"), nullptr);
  world.Frame();
  EXPECT_EQ(HitFromAbove(world, 2.f), &staying);
  EXPECT_EQ(HitFromAbove(world, 1.f), nullptr);
  EXPECT_EQ(HitFromAbove(world, 0.f, 1.f), nullptr);
}

TEST_F(PhysicsScene, AColliderParentedUnderAnotherBodyMovesWithIt) {
  GameObject& first = Object("First", {0, 0, 0});
  Body(first, true);
  GameObject& second = Object("Second", {1, 0, 0});
  Rigidbody& secondBody = Body(second, true);
  GameObject& part = Object("Part", {0, 0, 0}, &first.transform());
  Collider& box = Box(part, glm::vec3(0.1f));
  world.Frame();
  part.transform().SetParent(&second.transform(), false);  // now where the second body is
  world.Frame();
  EXPECT_EQ(box.attachedRigidbody(), &secondBody);
  EXPECT_EQ(HitFromAbove(world, 1.f), &part);

  first.transform().SetPosition({-1, 0, 0});
  second.transform().SetPosition({2, 0, 0});
  world.Frame();
  EXPECT_EQ(HitFromAbove(world, 2.f), &part);
  EXPECT_EQ(HitFromAbove(world, -1.f), nullptr);
  EXPECT_EQ(HitFromAbove(world, 1.f), nullptr);
}

TEST_F(PhysicsScene, AKinematicBodyBelowAFallingBodyFollowsIt) {
  // There from the start, or come while the body already fell alone for a few steps.
  enum class Arrives { kAtStart, kBodyAddedToItsCollider, kParentedBelow };
  for (const Arrives arrives :
       {Arrives::kAtStart, Arrives::kBodyAddedToItsCollider, Arrives::kParentedBelow}) {
    SCOPED_TRACE(static_cast<int>(arrives));
    CaseWorld w;
    GameObject& falling = w.CreateObject("Falling");
    falling.transform().SetPosition({0, 10, 0});
    falling.AddComponent<Rigidbody>();
    falling.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    const bool below = arrives != Arrives::kParentedBelow;
    GameObject& hanging = w.CreateObject("Hanging", below ? &falling.transform() : nullptr);
    hanging.transform().SetPosition({1, 10, 0});
    hanging.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    const auto addBody = [&] { hanging.AddComponent<Rigidbody>().SetIsKinematic(true); };
    if (arrives != Arrives::kBodyAddedToItsCollider) addBody();
    w.RunFrames(5);
    if (arrives == Arrives::kBodyAddedToItsCollider) addBody();
    if (arrives == Arrives::kParentedBelow) hanging.transform().SetParent(&falling.transform());
    w.RunFrames(10);
    // Pushed from where the write-back of the step left it, by the end of the frame.
    w.Frame();
    const float top = hanging.transform().position().y + 0.05f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, {1, 20, 0}, {0, -1, 0}, hit, 40.f));
    EXPECT_EQ(hit.gameObject(), &hanging);
    EXPECT_LT(top, 9.9f);  // it did come down
    EXPECT_NEAR(hit.point.y, top, 1e-4f);
  }
}

// Frames faster than steps: a fingertip that is inside the button only in a frame between two
// steps (and above it at both) still pokes it, in the next step, and leaves it in the one after.
TEST_F(PhysicsScene, ATriggerInsideOnlyInAFrameBetweenTwoStepsStillMeetsIt) {
  world.SetFixedFrameTime(1.0f / 90.0f);
  GameObject& button = Object("Button", {0, 0, 0});
  Body(button, true, false);
  Box(button, {0.04f, 0.02f, 0.04f});
  Listen(button);
  GameObject& tip = Object("Tip", {0, 0.04f, 0});
  Box(tip, {0.01f, 0.01f, 0.018f}, true);
  const auto stepsSoFar = [&] { return world.time().fixedSinceStart(); };
  // Until a frame has stepped: the next one will not (a frame is 11.1 ms, a step 20 ms).
  for (double before = stepsSoFar(); stepsSoFar() == before;) world.Frame();
  const double stepped = stepsSoFar();
  tip.transform().SetPosition({0, 0.005f, 0});  // into the button, for this frame only
  world.Frame();
  ASSERT_EQ(stepsSoFar(), stepped);
  tip.transform().SetPosition({0, 0.04f, 0});
  world.Frame();
  ASSERT_GT(stepsSoFar(), stepped);
  EXPECT_THAT(log, ElementsAre("Button trigger begin Tip"));
  world.RunFrames(2);
  EXPECT_THAT(log, ElementsAre("Button trigger begin Tip", "Button trigger end Tip"));
}

TEST_F(PhysicsScene, BadInputIsRefusedWithALogLine) {
  CaptureLog([](LogLevel level) { return level != LogLevel::kInfo; });
  std::vector<std::string>& lines = logged;
  GameObject& o = Object("Box", {0, 1, 0});
  Rigidbody& rb = Body(o, false, false);
  BoxCollider& box = Box(o, {0.1f, 0.1f, 0.1f});
  world.Frame();

  const float nan = std::nanf("");
  rb.SetVelocity({nan, 0, 0});
  rb.SetMass(-1.f);
  rb.SetDrag(-2.f);
  box.SetSize({nan, 1, 1});
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(rb.mass(), 1.f);
  EXPECT_EQ(box.size(), glm::vec3(0.1f));
  EXPECT_EQ(rb.velocity(), glm::vec3(0.f));

  box.SetSize({-0.2f, 0.2f, 0.2f});  // used by magnitude, with a warning
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_NEAR(box.bounds().extents.x, 0.1f, 1e-6f);

  // A non-finite pose is not pushed to physics; said once, and physics goes on.
  o.transform().SetPosition({0, nan, 0});
  world.RunFrames(3);
  EXPECT_EQ(lines.size(), 6u);
  o.transform().SetPosition({0, 2, 0});
  world.Frame();
  EXPECT_NEAR(o.transform().position().y, 2.f, 1e-6f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(world, {0, 2, -1}, {0, 0, 1}, hit));
}

// --- Determinism ---------------------------------------------------------------------------------

std::vector<std::string> RunTableScene() {
  World w;
  w.SetFixedFrameTime(0.02f);
  std::vector<std::string> events;
  GameObject& table = w.CreateObject("Table");
  table.transform().SetPosition({0, 0.75f, 0});
  table.AddComponent<BoxCollider>().SetSize({1.2f, 0.04f, 0.8f});
  table.AddComponent<ContactLog>(events);
  for (int i = 0; i < 6; ++i) {
    GameObject& item = w.CreateObject("Item" + std::to_string(i));
    item.transform().SetPosition({-0.3f + 0.1f * i, 0.9f + 0.05f * i, 0.01f * i});
    item.AddComponent<Rigidbody>();
    item.AddComponent<BoxCollider>().SetSize(glm::vec3(0.06f));
    GameObject& trigger = w.CreateObject("Trigger" + std::to_string(i), &item.transform());
    trigger.transform().SetLocalPosition({0, 0, 0});
    trigger.AddComponent<SphereCollider>().SetRadius(0.05f);
    trigger.GetComponent<SphereCollider>()->SetIsTrigger(true);
    trigger.AddComponent<ContactLog>(events);
  }
  GameObject& finger = w.CreateObject("Finger");
  finger.AddComponent<CapsuleCollider>().SetRadius(0.01f);
  finger.AddComponent<ContactLog>(events);
  std::vector<std::string> log;
  for (int frame = 0; frame < 120; ++frame) {
    finger.transform().SetPosition({-0.4f + 0.008f * frame, 0.82f, 0});
    events.clear();
    w.Frame();
    for (const std::string& e : events) log.push_back(std::to_string(frame) + " " + e);
  }
  return log;
}

TEST(PhysicsDeterminism, SameSceneGivesSameEventsOnTwoRuns) {
  const std::vector<std::string> first = RunTableScene();
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(first, RunTableScene());
}

}  // namespace
}  // namespace engine

// The handle-based physics world on its own: event rules, contacts, real-size shapes,
// continuous detection, rays and determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

PhysicsPose At(float x, float y, float z) {
  return PhysicsPose{{x, y, z}, {1, 0, 0, 0}};
}

PhysicsColliderDesc Box(glm::vec3 size, bool trigger = false, uint64_t user = 0, int layer = 0) {
  PhysicsColliderDesc d;
  d.shape.type = ShapeType::kBox;
  d.shape.size = size;
  d.isTrigger = trigger;
  d.userData = user;
  d.layer = layer;
  return d;
}

PhysicsColliderDesc Sphere(float radius, bool trigger = false, uint64_t user = 0) {
  PhysicsColliderDesc d;
  d.shape.type = ShapeType::kSphere;
  d.shape.radius = radius;
  d.isTrigger = trigger;
  d.userData = user;
  return d;
}

PhysicsColliderDesc Capsule(float radius, float height, int direction, uint64_t user = 0) {
  PhysicsColliderDesc d;
  d.shape.type = ShapeType::kCapsule;
  d.shape.radius = radius;
  d.shape.height = height;
  d.shape.direction = direction;
  d.userData = user;
  return d;
}

PhysicsBodyDesc BodyAt(PhysicsPose pose, bool kinematic, bool gravity = true) {
  PhysicsBodyDesc d;
  d.pose = pose;
  d.kinematic = kinematic;
  d.useGravity = gravity;
  return d;
}

const char* Name(ContactEventType t) {
  switch (t) {
    case ContactEventType::kTriggerBegin:
      return "trigger begin";
    case ContactEventType::kTriggerStay:
      return "trigger stay";
    case ContactEventType::kTriggerEnd:
      return "trigger end";
    case ContactEventType::kCollisionBegin:
      return "collision begin";
    case ContactEventType::kCollisionStay:
      return "collision stay";
    case ContactEventType::kCollisionEnd:
      return "collision end";
  }
  return "?";
}

// "<type> <userA>-<userB>" per event of the last step.
std::vector<std::string> Log(const PhysicsWorld& w) {
  std::vector<std::string> out;
  for (const ContactEvent& e : w.events()) {
    out.push_back(std::string(Name(e.type)) + " " + std::to_string(e.userA) + "-" +
                  std::to_string(e.userB));
  }
  return out;
}

// --- The event matrix ----------------------------------------------------------------------------

enum class Kind { kStatic, kKinematic, kDynamic };

struct Party {
  Kind kind;
  bool trigger;
};

const char* KindName(Kind k) {
  return k == Kind::kStatic ? "static" : k == Kind::kKinematic ? "kinematic" : "dynamic";
}

// Places a 10 cm box of the given kind; the two boxes overlap by 5 cm.
PhysicsColliderHandle Place(PhysicsWorld& w, Party p, float x, uint64_t user) {
  const PhysicsColliderDesc d = Box({0.1f, 0.1f, 0.1f}, p.trigger, user);
  if (p.kind == Kind::kStatic) return w.CreateCollider(d, {}, At(x, 0, 0));
  const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(x, 0, 0), p.kind == Kind::kKinematic, false));
  return w.CreateCollider(d, b, PhysicsPose{});
}

TEST(PhysicsWorldRules, EventMatrixOfStaticKinematicDynamicSolidsAndTriggers) {
  const Party parties[] = {{Kind::kStatic, false},    {Kind::kStatic, true},
                           {Kind::kKinematic, false}, {Kind::kKinematic, true},
                           {Kind::kDynamic, false},   {Kind::kDynamic, true}};
  for (size_t i = 0; i < std::size(parties); ++i) {
    for (size_t j = i; j < std::size(parties); ++j) {
      const Party a = parties[i], b = parties[j];
      std::string expected;
      if (a.trigger || b.trigger) {
        if (a.kind != Kind::kStatic || b.kind != Kind::kStatic) expected = "trigger";
      } else if (a.kind == Kind::kDynamic || b.kind == Kind::kDynamic) {
        expected = "collision";
      }
      SCOPED_TRACE(std::string(KindName(a.kind)) + (a.trigger ? " trigger" : " solid") + " vs " +
                   KindName(b.kind) + (b.trigger ? " trigger" : " solid"));

      PhysicsWorld w;
      Place(w, a, 0.f, 1);
      Place(w, b, 0.05f, 2);
      w.Step(kStep);
      if (expected.empty()) {
        EXPECT_TRUE(w.events().empty());
        w.Step(kStep);
        EXPECT_TRUE(w.events().empty());
        continue;
      }
      ASSERT_EQ(Log(w), std::vector<std::string>{expected + " begin 1-2"});
      if (expected == "trigger") {
        // Triggers do not push: the pair keeps overlapping.
        w.Step(kStep);
        EXPECT_EQ(Log(w), std::vector<std::string>{"trigger stay 1-2"});
      }
    }
  }
}

TEST(PhysicsWorldRules, PairEndsWhenSeparatedOrChangedAndIsSilentWhenDestroyed) {
  PhysicsWorld w;
  const PhysicsBodyHandle kin = w.CreateBody(BodyAt(At(0, 0, 0), true));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 1), kin, PhysicsPose{});
  const PhysicsColliderHandle t1 =
      w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, true, 2), {}, At(0.05f, 0, 0));
  const PhysicsColliderHandle t2 =
      w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, true, 3), {}, At(-0.05f, 0, 0));
  w.Step(kStep);
  EXPECT_EQ(Log(w), (std::vector<std::string>{"trigger begin 1-2", "trigger begin 1-3"}));

  w.MoveBody(kin, At(0.3f, 0, 0));  // clear of both
  w.Step(kStep);
  EXPECT_EQ(Log(w), (std::vector<std::string>{"trigger end 1-2", "trigger end 1-3"}));

  w.MoveBody(kin, At(0, 0, 0));
  w.Step(kStep);
  EXPECT_EQ(Log(w).size(), 2u);
  w.DestroyCollider(t1);            // silent
  w.SetColliderTrigger(t2, false);  // static solid against kinematic solid: no longer a pair
  w.Step(kStep);
  EXPECT_EQ(Log(w), std::vector<std::string>{"trigger end 1-3"});
  EXPECT_FALSE(w.IsValid(t1));
  w.Step(kStep);
  EXPECT_TRUE(w.events().empty());
}

TEST(PhysicsWorldRules, LayerMatrixFiltersPairs) {
  PhysicsWorld w;
  const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0, 0, 0), true));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, true, 1, 3), b, PhysicsPose{});
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 2, 4), {}, At(0.05f, 0, 0));
  w.SetLayerCollision(3, 4, false);
  EXPECT_FALSE(w.GetLayerCollision(4, 3));
  w.Step(kStep);
  EXPECT_TRUE(w.events().empty());
  w.SetLayerCollision(4, 3, true);
  w.Step(kStep);
  EXPECT_EQ(Log(w), std::vector<std::string>{"trigger begin 1-2"});
}

// --- Contacts, resting and sleeping --------------------------------------------------------------

TEST(PhysicsWorldContacts, BoxFallsOnTableTouchesWithUpwardNormalAndRests) {
  PhysicsWorld w;
  w.CreateCollider(Box({1.f, 0.1f, 1.f}, false, 1), {}, At(0, 0, 0));  // table top at y = 0.05
  const PhysicsBodyHandle box = w.CreateBody(BodyAt(At(0, 0.5f, 0), false));
  const PhysicsColliderHandle boxCollider =
      w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 2), box, PhysicsPose{});

  int begins = 0, ends = 0;
  for (int i = 0; i < 250; ++i) {
    w.Step(kStep);
    for (const ContactEvent& e : w.events()) {
      if (e.type == ContactEventType::kCollisionEnd) ++ends;
      if (e.type != ContactEventType::kCollisionBegin) continue;
      ++begins;
      ASSERT_GT(e.pointCount, 0u);
      const bool boxIsA = e.a == boxCollider;
      for (uint32_t k = 0; k < e.pointCount; ++k) {
        const ContactPoint& p = w.eventPoints()[e.firstPoint + k];
        const glm::vec3 normalForBox = boxIsA ? p.normal : -p.normal;
        EXPECT_GT(normalForBox.y, 0.99f);
        EXPECT_LE(p.separation, 0.f);
        EXPECT_NEAR(p.point.y, 0.05f, 0.01f);
      }
    }
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_NEAR(w.GetBodyPose(box).position.y, 0.1f, 0.002f);
  // Resting bodies fall asleep; no stay events while both sides sleep.
  EXPECT_TRUE(w.IsSleeping(box));
  EXPECT_TRUE(w.events().empty());
  w.WakeUp(box);
  w.Step(kStep);
  EXPECT_EQ(Log(w), std::vector<std::string>{"collision stay 1-2"});
}

// The pairs of sleeping bodies are carried over from one step to the next without a walk of
// their points, each found among the last step's pairs: the floor, made first, is the lower
// side of all of them. Nothing ends while they sleep, and a woken body stays in touch.
TEST(PhysicsWorldContacts, SleepingBodiesOnOneFloorKeepEachTheirPair) {
  PhysicsWorld w;
  w.CreateCollider(Box({2.f, 0.1f, 2.f}, false, 100), {}, At(0, 0, 0));
  std::vector<PhysicsBodyHandle> boxes;
  for (int i = 0; i < 36; ++i) {  // apart, each asleep on its own
    const float x = 0.3f * static_cast<float>(i % 6 - 3), z = 0.3f * static_cast<float>(i / 6 - 3);
    boxes.push_back(w.CreateBody(BodyAt(At(x, 0.1f, z), false)));
    w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, static_cast<uint64_t>(i)), boxes.back(),
                     PhysicsPose{});
  }
  for (int i = 0; i < 200; ++i) w.Step(kStep);
  for (const PhysicsBodyHandle b : boxes) ASSERT_TRUE(w.IsSleeping(b));
  for (int i = 0; i < 20; ++i) {
    w.Step(kStep);
    EXPECT_EQ(Log(w), std::vector<std::string>{}) << "step " << i;
  }
  w.WakeUp(boxes[3]);
  w.Step(kStep);
  EXPECT_EQ(Log(w), std::vector<std::string>{"collision stay 100-3"});
  w.WakeUp(boxes[1]);
  w.Step(kStep);
  EXPECT_EQ(Log(w), (std::vector<std::string>{"collision stay 100-1", "collision stay 100-3"}));
}

TEST(PhysicsWorldContacts, SmallShapesTouchOnlyAtTheirRealSize) {
  // Fingertip-sized shapes: 2 mm apart they must not touch; 0.5 mm overlapping they must.
  struct Case {
    const char* name;
    PhysicsColliderDesc a, b;
    float surfaceGap;  // centre distance along x at which the surfaces meet
  };
  const Case cases[] = {
      {"box-box", Box({0.004f, 0.004f, 0.004f}), Box({0.004f, 0.004f, 0.004f}), 0.004f},
      {"box-sphere", Box({0.004f, 0.004f, 0.004f}), Sphere(0.003f), 0.005f},
      {"sphere-capsule", Sphere(0.003f), Capsule(0.003f, 0.02f, 1), 0.006f},
      {"capsule-box", Capsule(0.002f, 0.01f, 0), Box({0.004f, 0.004f, 0.004f}), 0.007f},
  };
  for (const Case& c : cases) {
    for (const float extra : {0.002f, -0.0005f}) {
      SCOPED_TRACE(std::string(c.name) + (extra > 0 ? " 2 mm apart" : " overlapping"));
      PhysicsWorld w;
      const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
      PhysicsColliderDesc da = c.a;
      da.userData = 1;
      w.CreateCollider(da, b, PhysicsPose{});
      PhysicsColliderDesc db = c.b;
      db.userData = 2;
      w.CreateCollider(db, {}, At(c.surfaceGap + extra, 0, 0));
      w.Step(kStep);
      if (extra > 0) {
        EXPECT_TRUE(w.events().empty());
      } else {
        EXPECT_EQ(Log(w), std::vector<std::string>{"collision begin 1-2"});
      }
    }
  }
}

TEST(PhysicsWorldContacts, EventsNameTheTouchingChildOfACompoundBody) {
  PhysicsWorld w;
  // Two bodies of two boxes each, side by side along x; only a2 and b1 overlap.
  const PhysicsBodyHandle a = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 11), a, At(-0.1f, 0, 0));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 12), a, At(0.1f, 0, 0));
  const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0.29f, 0, 0), true));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 21), b, At(-0.1f, 0, 0));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 22), b, At(0.1f, 0, 0));
  // A static trigger around a1 only, and a static solid under b2 only.
  w.CreateCollider(Box({0.05f, 0.05f, 0.05f}, true, 31), {}, At(-0.1f, 0, 0));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 32), {}, At(0.39f, -0.1f, 0));
  w.Step(kStep);
  EXPECT_EQ(Log(w), (std::vector<std::string>{"trigger begin 11-31", "collision begin 12-21"}));
}

TEST(PhysicsWorldContacts, FastBodyDoesNotTunnelThroughThinTable) {
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    PhysicsWorld w;
    w.CreateCollider(Box({1.f, 0.02f, 1.f}, false, 1), {}, At(0, 0, 0));
    PhysicsBodyDesc bd = BodyAt(At(0, 1.5f, 0), false);
    bd.continuous = continuous;
    const PhysicsBodyHandle ball = w.CreateBody(bd);
    w.CreateCollider(Sphere(0.025f, false, 2), ball, PhysicsPose{});
    w.SetLinearVelocity(ball, {0, -50.f, 0});
    bool touched = false;
    for (int i = 0; i < 20; ++i) {
      w.Step(kStep);
      for (const ContactEvent& e : w.events()) {
        touched |= e.type == ContactEventType::kCollisionBegin;
      }
    }
    if (continuous) {
      EXPECT_TRUE(touched);
      EXPECT_GT(w.GetBodyPose(ball).position.y, 0.f);
    } else {
      // Shows that the scene needs continuous detection at all.
      EXPECT_LT(w.GetBodyPose(ball).position.y, -1.f);
    }
  }
}

// The body carries its triggers as it moves, one centred on it and one held off to a side:
// each meets only the box on its own path, and only once it gets there.
TEST(PhysicsWorldContacts, TriggersFollowTheirMovingBody) {
  PhysicsWorld w;
  const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
  w.CreateCollider(Sphere(0.05f, true, 2), b, PhysicsPose{});
  w.CreateCollider(Sphere(0.05f, true, 3), b, At(0, 0.5f, 0));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 10), {}, At(1, 0, 0));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 11), {}, At(1, 0.5f, 0));
  w.SetLinearVelocity(b, {1, 0, 0});  // 2 cm a step: the triggers reach the boxes at x = 0.9
  std::vector<std::string> begins;
  for (int i = 0; i < 60; ++i) {
    w.Step(kStep);
    for (const std::string& e : Log(w)) {
      if (e.rfind("trigger begin", 0) == 0) begins.push_back(e);
    }
    if (i == 40) {
      EXPECT_TRUE(begins.empty()) << begins.front();
    }
  }
  EXPECT_EQ(begins, (std::vector<std::string>{"trigger begin 2-10", "trigger begin 3-11"}));
}

// A trigger that leaves a moving body, for another body or for good, is no longer carried by
// it: the moved one stays with its new (sleeping) body and never meets the box on the old
// body's way; the destroyed one is not touched again.
TEST(PhysicsWorldContacts, TriggersThatLeaveAMovingBodyStayBehind) {
  PhysicsWorld w;
  const PhysicsBodyHandle moving = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
  w.CreateCollider(Sphere(0.05f, false, 1), moving, PhysicsPose{});
  const PhysicsColliderHandle leaving = w.CreateCollider(Sphere(0.05f, true, 2), moving, {});
  const PhysicsColliderHandle destroyed = w.CreateCollider(Sphere(0.05f, true, 3), moving, {});
  const PhysicsBodyHandle resting = w.CreateBody(BodyAt(At(0, 1, 0), false, false));
  w.CreateCollider(Sphere(0.05f, false, 4), resting, PhysicsPose{});
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 10), {}, At(0.6f, 0, 0));
  w.SetLinearVelocity(moving, {1, 0, 0});
  w.Step(kStep);
  w.SetColliderBody(leaving, resting, PhysicsPose{});
  w.DestroyCollider(destroyed);
  w.Sleep(resting);
  std::vector<std::string> log;
  for (int i = 0; i < 40; ++i) {
    w.Step(kStep);
    for (const std::string& e : Log(w)) {
      if (e.rfind("collision stay", 0) != 0) log.push_back(e);
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{"collision begin 1-10"}));
}

// A collider that gives up its own Bullet object (a standalone box put on a body) keeps
// nothing of it: when a new body takes the object up, a later rebuild of the box's body must
// not write the box into it, or the new body's touches would be read as the box's.
TEST(PhysicsWorldContacts, AColliderThatGaveUpItsObjectLeavesNoTraceInTheNextOwner) {
  PhysicsWorld w;
  const PhysicsColliderHandle finger =
      w.CreateCollider(Box({0.02f, 0.02f, 0.02f}, false, 1), {}, At(5, 0, 0));
  const PhysicsBodyHandle hand = w.CreateBody(BodyAt(At(5, 0, 0), true, false));
  w.SetColliderBody(finger, hand, PhysicsPose{});
  const PhysicsBodyHandle item = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
  w.CreateCollider(Box({0.02f, 0.02f, 0.02f}, false, 2), item, PhysicsPose{});
  w.CreateCollider(Sphere(0.05f, true, 3), item, PhysicsPose{});
  w.CreateCollider(Box({0.02f, 0.02f, 0.02f}, false, 4), hand, At(0, 0.1f, 0));  // a rebuild
  w.CreateCollider(Box({0.02f, 0.02f, 0.02f}, false, 10), {}, At(0.015f, 0, 0));
  w.Step(kStep);
  EXPECT_EQ(Log(w), (std::vector<std::string>{"collision begin 2-10", "trigger begin 3-10"}));
}

TEST(PhysicsWorldContacts, AnimatedColliderWithoutBodyPushesDynamicBody) {
  PhysicsWorld w;
  const PhysicsColliderHandle finger =
      w.CreateCollider(Box({0.02f, 0.02f, 0.02f}, false, 1), {}, At(-0.2f, 0, 0));
  const PhysicsBodyHandle box = w.CreateBody(BodyAt(At(0, 0, 0), false, false));
  w.CreateCollider(Box({0.1f, 0.1f, 0.1f}, false, 2), box, PhysicsPose{});
  w.Step(kStep);
  std::vector<std::string> log;
  for (int i = 1; i <= 20; ++i) {
    w.SetColliderPose(finger, At(-0.2f + 0.01f * i, 0, 0));
    w.Step(kStep);
    for (const std::string& s : Log(w)) {
      if (s.find("begin") != std::string::npos) log.push_back(s);
    }
  }
  EXPECT_EQ(log, std::vector<std::string>{"collision begin 1-2"});
  EXPECT_EQ(w.GetColliderMotion(finger), PhysicsMotion::kStatic);
  EXPECT_GT(w.GetBodyPose(box).position.x, 0.02f);
}

// --- Rays ----------------------------------------------------------------------------------------

TEST(PhysicsWorldRays, ClosestHitWithMaskTriggersAndOriginInside) {
  PhysicsWorld w;
  w.CreateCollider(Box({1.f, 1.f, 0.1f}, true, 1, 5), {}, At(0, 0, 2));   // trigger button
  w.CreateCollider(Box({1.f, 1.f, 0.1f}, false, 2, 0), {}, At(0, 0, 4));  // wall behind it
  w.CreateCollider(Sphere(0.5f, false, 3), {}, At(0, 0, 0));              // contains the origin
  const uint32_t all = 0xffffffffu;

  auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, all, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 1u);
  EXPECT_NEAR(hit->distance, 1.95f, 1e-5f);
  EXPECT_NEAR(hit->point.z, 1.95f, 1e-5f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-5f);

  hit = w.Raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, all & ~(1u << 5), true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 2u);
  hit = w.Raycast({0, 0, 0}, {0, 0, 2}, 100.f, all, false);  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 2u);
  EXPECT_NEAR(hit->distance, 3.95f, 1e-5f);
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 1}, 1.9f, all, true));
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 0}, 10.f, all, true));
  // From outside, the sphere is hit.
  hit = w.Raycast({0, 0, -3}, {0, 0, 1}, 10.f, all, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 3u);
  EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
}

TEST(PhysicsWorldRays, SeeRotatedCompoundChildrenAndMovedBodies) {
  PhysicsWorld w;
  const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0, 0, 0), true));
  const glm::quat turn = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  // A long thin box along x, turned to lie along z, offset 1 m up.
  const PhysicsColliderHandle bar =
      w.CreateCollider(Box({2.f, 0.1f, 0.1f}, false, 7), b, PhysicsPose{{0, 1, 0}, turn});
  w.CreateCollider(Capsule(0.1f, 1.f, 2, 8), b, At(0, -1, 0));
  auto hit = w.Raycast({0, 1, -5}, {0, 0, 1}, 10.f, ~0u, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 7u);
  EXPECT_NEAR(hit->distance, 4.f, 1e-4f);
  hit = w.Raycast({0, -1, -5}, {0, 0, 1}, 10.f, ~0u, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userData, 8u);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  w.MoveBody(b, At(3, 0, 0));  // rays see the move before the next step
  EXPECT_FALSE(w.Raycast({0, 1, -5}, {0, 0, 1}, 10.f, ~0u, true));
  EXPECT_TRUE(w.Raycast({3, 1, -5}, {0, 0, 1}, 10.f, ~0u, true));
  // Bounds and closest point follow the body and the child's turn.
  const Bounds bounds = w.GetColliderBounds(bar);
  EXPECT_NEAR(bounds.center.x, 3.f, 1e-5f);
  EXPECT_NEAR(bounds.extents.z, 1.f, 1e-5f);
  EXPECT_NEAR(bounds.extents.x, 0.05f, 1e-5f);
  const glm::vec3 p = w.ClosestPoint(bar, {3, 1, 7});
  EXPECT_NEAR(p.z, 1.f, 1e-5f);
}

// A box turned 30 degrees about y, placed in each way a ray takes into its frame: on its own,
// as a body's single centred shape, and as a body's child offset from it. The ray along z
// enters the box's -z face; the normal is that face's, turned.
TEST(PhysicsWorldRays, TurnedBoxGivesTheTurnedFaceAndItsPoint) {
  const glm::quat turn = glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0));
  enum class Placing { kStandalone, kSingleShape, kChild };
  for (const Placing placing : {Placing::kStandalone, Placing::kSingleShape, Placing::kChild}) {
    SCOPED_TRACE(static_cast<int>(placing));
    PhysicsWorld w;
    const PhysicsColliderDesc box = Box({4.f, 1.f, 1.f}, false, 9);
    if (placing == Placing::kStandalone) {
      w.CreateCollider(box, {}, PhysicsPose{{0, 0, 0}, turn});
    } else if (placing == Placing::kSingleShape) {
      w.CreateCollider(box, w.CreateBody(BodyAt(PhysicsPose{{0, 0, 0}, turn}, true)), {});
    } else {
      const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(0, -1, 0), true));
      w.CreateCollider(box, b, PhysicsPose{{0, 1, 0}, turn});
    }
    const auto hit = w.Raycast({0, 0, -5}, {0, 0, 1}, 10.f, ~0u, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 9u);
    const float toFace = 0.5f / std::cos(glm::radians(30.f));
    EXPECT_NEAR(hit->distance, 5.f - toFace, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(0, 0, -toFace)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, turn * glm::vec3(0, 0, -1)), 0.f, 1e-5f);
  }
}

// --- Determinism ---------------------------------------------------------------------------------

std::vector<std::string> RunPile() {
  PhysicsWorld w;
  w.CreateCollider(Box({2.f, 0.1f, 2.f}, false, 1000), {}, At(0, 0, 0));
  w.CreateCollider(Box({0.5f, 0.3f, 0.5f}, true, 1001), {}, At(0, 0.2f, 0));
  for (int i = 0; i < 12; ++i) {
    const PhysicsBodyHandle b =
        w.CreateBody(BodyAt(At(0.03f * (i % 3), 0.2f + 0.12f * i, 0.02f * (i % 2)), false));
    w.CreateCollider(i % 2 ? Box({0.1f, 0.1f, 0.1f}, false, static_cast<uint64_t>(i))
                           : Sphere(0.05f, false, static_cast<uint64_t>(i)),
                     b, PhysicsPose{});
  }
  std::vector<std::string> log;
  for (int step = 0; step < 150; ++step) {
    w.Step(kStep);
    for (const std::string& s : Log(w)) log.push_back(std::to_string(step) + " " + s);
  }
  return log;
}

TEST(PhysicsWorldDeterminism, SameInputsGiveSameEvents) {
  const std::vector<std::string> first = RunPile();
  EXPECT_GT(first.size(), 50u);
  EXPECT_EQ(first, RunPile());
}

// A crowd big enough for the pair sort's fast path (hundreds of touches a step): boxes packed
// side by side, the ground made last so its pairs are not in slot order of the walk, and a
// kinematic bar sweeping through so pairs begin, stay and end while others sleep. Every step's
// events come in pair order, and each pair's events follow begin, stay..., end.
TEST(PhysicsWorldDeterminism, LargeCrowdEventsComeInPairOrderAndFollowEachPairsLife) {
  PhysicsWorld w;
  constexpr int kSide = 14;
  constexpr float kSize = 0.05f;
  for (int i = 0; i < kSide * kSide; ++i) {
    const float x = kSize * static_cast<float>(i % kSide),
                z = kSize * static_cast<float>(i / kSide);
    const PhysicsBodyHandle b = w.CreateBody(BodyAt(At(x, kSize / 2, z), false));
    w.CreateCollider(i % 3 ? Box(glm::vec3(kSize), false, static_cast<uint64_t>(i))
                           : Sphere(kSize / 2, false, static_cast<uint64_t>(i)),
                     b, PhysicsPose{});
  }
  const PhysicsBodyHandle bar = w.CreateBody(BodyAt(At(-0.2f, kSize / 2, 0.3f), true));
  w.CreateCollider(Box({0.04f, 0.06f, 0.3f}, false, 5000), bar, PhysicsPose{});
  w.CreateCollider(Box({4.f, 0.1f, 4.f}, false, 9000), {}, At(0, -0.05f, 0));

  std::map<std::pair<uint32_t, uint32_t>, bool> touching;
  size_t mostEvents = 0;
  for (int step = 0; step < 120; ++step) {
    w.MoveBody(bar, At(-0.2f + 0.008f * static_cast<float>(step), kSize / 2, 0.3f));
    w.Step(kStep);
    mostEvents = std::max(mostEvents, w.events().size());
    std::pair<uint32_t, uint32_t> last{0, 0};
    for (size_t i = 0; i < w.events().size(); ++i) {
      const ContactEvent& e = w.events()[i];
      const std::pair<uint32_t, uint32_t> key{e.a.index, e.b.index};
      ASSERT_LT(key.first, key.second);
      if (i > 0) {
        ASSERT_LT(last, key) << "step " << step << " event " << i;
      }
      last = key;
      const bool begin = e.type == ContactEventType::kCollisionBegin;
      const bool end = e.type == ContactEventType::kCollisionEnd;
      ASSERT_EQ(touching[key], !begin)
          << "step " << step << " " << Name(e.type) << " " << e.userA << "-" << e.userB;
      touching[key] = !end;
    }
  }
  EXPECT_GT(mostEvents, 300u);
}

}  // namespace
}  // namespace engine

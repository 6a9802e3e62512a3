// Fast triggers crossing a thin collider between two steps: the pairs the event rules allow see
// the crossing as a Begin in that step and an End in the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr uint64_t kThin = 1, kTip = 2, kOther = 3;  // events name the older first

PhysicsPose At(float x, float y = 0.f) {
  return PhysicsPose{{x, y, 0.f}, {1, 0, 0, 0}};
}

PhysicsColliderDesc Box(glm::vec3 size, bool trigger, uint64_t user, int layer = 0) {
  PhysicsColliderDesc d;
  d.shape.type = ShapeType::kBox;
  d.shape.size = size;
  d.isTrigger = trigger;
  d.userData = user;
  d.layer = layer;
  return d;
}

PhysicsBodyDesc Kinematic(PhysicsPose pose) {
  PhysicsBodyDesc d;
  d.pose = pose;
  d.kinematic = true;
  d.useGravity = false;
  return d;
}

std::string Events(const PhysicsWorld& w) {
  std::string out;
  for (const ContactEvent& e : w.events()) {
    const char* type = e.type == ContactEventType::kTriggerBegin  ? "begin"
                       : e.type == ContactEventType::kTriggerStay ? "stay"
                       : e.type == ContactEventType::kTriggerEnd  ? "end"
                                                                  : "collision";
    if (!out.empty()) out += ", ";
    out += std::string(type) + " " + std::to_string(e.userA) + "-" + std::to_string(e.userB);
  }
  return out;
}

// The fingertip: a 1 x 1 x 1.8 cm trigger box, an animated collider (a hand bone) or carried
// by a kinematic body. It moves to each x in turn, one step each.
struct Tip {
  bool onBody = false;
  PhysicsBodyHandle body;
  PhysicsColliderHandle collider;

  void Create(PhysicsWorld& w, float x, int layer = 0) {
    const PhysicsColliderDesc d = Box({0.01f, 0.01f, 0.018f}, true, kTip, layer);
    if (onBody) {
      body = w.CreateBody(Kinematic(At(x)));
      collider = w.CreateCollider(d, body, PhysicsPose{});
    } else {
      collider = w.CreateCollider(d, {}, At(x));
    }
  }
  void MoveTo(PhysicsWorld& w, float x) const {
    if (onBody) {
      w.MoveBody(body, At(x));
    } else {
      w.SetColliderPose(collider, At(x));
    }
  }
};

// What each step reports while the tip goes from x = -3 cm to the given places in turn (one
// step each) past a 5 mm plate at x = 0.
struct Case {
  const char* name;
  bool tipOnBody;
  enum Plate { kSolidOnKinematic, kTriggerOnKinematic, kStaticSolid, kOtherLayer } plate;
  std::vector<float> path;
  std::vector<std::string> expected;  // per step, the events of the path's steps then one more
};

TEST(PhysicsSweep, AFastTriggerCrossingAThinColliderSeesItAsTheRulesAllow) {
  const Case cases[] = {
      {"through and back (an animated tip and a button on a kinematic body)",
       false,
       Case::kSolidOnKinematic,
       {0.03f, -0.03f, -0.03f},
       {"begin 1-2", "end 1-2, begin 1-2", "end 1-2", ""}},
      {"through a kinematic body's thin trigger",
       false,
       Case::kTriggerOnKinematic,
       {0.03f, 0.03f},
       {"begin 1-2", "end 1-2", ""}},
      {"a tip on a kinematic body through a static plate",
       true,
       Case::kStaticSolid,
       {0.03f, 0.03f},
       {"begin 1-2", "end 1-2", ""}},
      {"an animated tip and a static plate: static against static reports nothing",
       false,
       Case::kStaticSolid,
       {0.03f, -0.03f},
       {"", "", ""}},
      {"the layer matrix keeps the plate out", false, Case::kOtherLayer, {0.03f}, {"", ""}},
      {"ending inside: one Begin, not two",
       false,
       Case::kSolidOnKinematic,
       {0.f, 0.f, -0.03f},
       {"begin 1-2", "stay 1-2", "end 1-2", ""}},
      {"coming back inside after a crossing: it left, then came in again",
       false,
       Case::kSolidOnKinematic,
       {0.03f, 0.f, 0.f},
       {"begin 1-2", "end 1-2, begin 1-2", "stay 1-2", "stay 1-2"}},
      // 50 cm in a step is 25 m/s: no hand, but a hand put back after tracking was lost.
      {"a teleport crosses nothing", false, Case::kSolidOnKinematic, {0.47f, 0.47f}, {"", "", ""}},
      // 4 mm a step is less than the tip's half size: its poses overlap one another, nothing
      // is cast and the walk alone sees the plate (from x = -3 cm, the first step moves 4 mm).
      {"slow through",
       false,
       Case::kSolidOnKinematic,
       {-0.026f, -0.022f, -0.018f, -0.014f, -0.01f, -0.006f, -0.002f, 0.002f, 0.006f, 0.01f,
        0.014f},
       {"", "", "", "", "", "begin 1-2", "stay 1-2", "stay 1-2", "stay 1-2", "end 1-2", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    const glm::vec3 plate{0.005f, 0.04f, 0.04f};
    switch (c.plate) {
      case Case::kSolidOnKinematic:
        w.CreateCollider(Box(plate, false, kThin), w.CreateBody(Kinematic(At(0.f))), {});
        break;
      case Case::kTriggerOnKinematic:
        w.CreateCollider(Box(plate, true, kThin), w.CreateBody(Kinematic(At(0.f))), {});
        break;
      case Case::kStaticSolid:
        w.CreateCollider(Box(plate, false, kThin), {}, At(0.f));
        break;
      case Case::kOtherLayer:
        w.SetLayerCollision(0, 5, false);
        w.CreateCollider(Box(plate, false, kThin, 5), w.CreateBody(Kinematic(At(0.f))), {});
        break;
    }
    Tip tip;
    tip.onBody = c.tipOnBody;
    tip.Create(w, -0.03f);
    w.Step(kStep);
    ASSERT_EQ(Events(w), "");
    std::vector<std::string> got;
    for (const float x : c.path) {
      tip.MoveTo(w, x);
      w.Step(kStep);
      got.push_back(Events(w));
    }
    w.Step(kStep);
    got.push_back(Events(w));
    EXPECT_EQ(got, c.expected);
  }
}

// Poses given between two steps (the frames a step skips) are part of the path: a tip that is
// inside the plate only in one of them, and back where it was by the step, still met it.
TEST(PhysicsSweep, APoseBetweenTwoStepsIsPartOfThePath) {
  PhysicsWorld w;
  w.CreateCollider(Box({0.02f, 0.005f, 0.04f}, false, kThin), w.CreateBody(Kinematic(At(0.f))), {});
  const PhysicsColliderHandle tip =
      w.CreateCollider(Box({0.01f, 0.01f, 0.018f}, true, kTip), {}, At(0.f, 0.04f));
  w.Step(kStep);
  ASSERT_EQ(Events(w), "");
  for (const float y : {0.015f, 0.f, 0.02f, 0.04f}) w.SetColliderPose(tip, At(0.f, y));
  w.Step(kStep);
  EXPECT_EQ(Events(w), "begin 1-2");
  w.Step(kStep);
  EXPECT_EQ(Events(w), "end 1-2");
  // Without that pose the same ends cross nothing.
  for (const float y : {0.015f, 0.02f, 0.04f}) w.SetColliderPose(tip, At(0.f, y));
  w.Step(kStep);
  EXPECT_EQ(Events(w), "");
}

// A body of two solids (a compound in Bullet): the crossing names the child it crossed, and
// the tip's own motion, not the rate of the steps, decides: a gap it slips through is no pair.
TEST(PhysicsSweep, TheCrossedChildOfACompoundIsNamedAndAGapIsCrossedUntouched) {
  PhysicsWorld w;
  const PhysicsBodyHandle body = w.CreateBody(Kinematic(At(0.f)));
  w.CreateCollider(Box({0.005f, 0.04f, 0.04f}, false, kThin), body, At(0.f, 0.f));
  w.CreateCollider(Box({0.005f, 0.04f, 0.04f}, false, kOther), body, At(0.f, 0.1f));
  Tip tip;
  tip.Create(w, -0.03f);
  w.Step(kStep);
  tip.MoveTo(w, 0.03f);
  w.Step(kStep);
  EXPECT_EQ(Events(w), "begin 1-2");
  // Up clear of the plate, back through the 4 cm gap between the two plates (the tip is 1 cm
  // tall), then up again and across the upper plate.
  w.SetColliderPose(tip.collider, At(0.03f, 0.05f));
  w.Step(kStep);
  EXPECT_EQ(Events(w), "end 1-2");
  w.SetColliderPose(tip.collider, At(-0.03f, 0.05f));
  w.Step(kStep);
  EXPECT_EQ(Events(w), "");
  w.SetColliderPose(tip.collider, At(-0.03f, 0.1f));
  w.Step(kStep);
  w.SetColliderPose(tip.collider, At(0.03f, 0.1f));
  w.Step(kStep);
  EXPECT_EQ(Events(w), "begin 3-2");
}

// SetBodyPose is a teleport, whatever moves came before it in the step: the trigger of a
// kinematic body put on the far side of the plate crossed nothing; MoveBody there did.
TEST(PhysicsSweep, ATeleportedBodysTriggerCrossesNothing) {
  for (const bool teleport : {true, false}) {
    SCOPED_TRACE(teleport ? "SetBodyPose" : "MoveBody");
    PhysicsWorld w;
    w.CreateCollider(Box({0.005f, 0.04f, 0.04f}, false, kThin), {}, At(0.f));
    Tip tip;
    tip.onBody = true;
    tip.Create(w, -0.03f);
    w.Step(kStep);
    tip.MoveTo(w, -0.02f);
    if (teleport) {
      w.SetBodyPose(tip.body, At(0.03f));
    } else {
      w.MoveBody(tip.body, At(0.03f));
    }
    w.Step(kStep);
    EXPECT_EQ(Events(w), teleport ? "" : "begin 1-2");
  }
}

// A collider destroyed after its crossing (as a disabled one is) ends silently, as any pair.
TEST(PhysicsSweep, ACrossedColliderDestroyedBeforeTheEndSendsNoEnd) {
  PhysicsWorld w;
  const PhysicsColliderHandle plate = w.CreateCollider(Box({0.005f, 0.04f, 0.04f}, false, kThin),
                                                       w.CreateBody(Kinematic(At(0.f))), {});
  Tip tip;
  tip.Create(w, -0.03f);
  w.Step(kStep);
  tip.MoveTo(w, 0.03f);
  w.Step(kStep);
  EXPECT_EQ(Events(w), "begin 1-2");
  w.DestroyCollider(plate);
  w.Step(kStep);
  EXPECT_EQ(Events(w), "");
}

}  // namespace
}  // namespace engine

// Transforms: Euler convention, world / local round trips, parenting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/world.h"

using engine::EulerToQuat;
using engine::GameObject;
using engine::QuatToEuler;
using engine::Transform;
using engine::World;

namespace {

glm::quat Axis(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

// Same rotation (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-5f) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // For unit quaternions |dot| is the cosine of half the angle between them, so the default
  // tolerance of 1e-5 lets about half a degree pass.
  if (d > 1.0f - tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ, |dot| = " << d;
}

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  // Each component is compared on its own. A NaN fails the comparison, so it cannot pass as near.
  if (glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tol))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// The rightmost factor acts first: the turn about z, then x, then y. The second check uses the
// reverse order, to show that the order matters.
TEST(Euler, ComposesAsRyRxRz) {
  EXPECT_TRUE(SameRotation(EulerToQuat({10, 20, 30}), Axis(20, Y) * Axis(10, X) * Axis(30, Z)));
  // Not the other orders.
  EXPECT_FALSE(SameRotation(EulerToQuat({10, 20, 30}), Axis(30, Z) * Axis(10, X) * Axis(20, Y)));
}

TEST(Euler, FullTurnsGiveTheSameRotation) {
  // A full turn moves the half angle by 180 degrees and flips the quaternion's sign, which
  // SameRotation ignores.
  EXPECT_TRUE(SameRotation(EulerToQuat({10, 360, 30}), EulerToQuat({10, 0, 30})));
  EXPECT_TRUE(SameRotation(EulerToQuat({-350, 20, 390}), EulerToQuat({10, 20, 30})));
}

TEST(Euler, ReadBackLiesInZeroTo360) {
  struct Case {
    glm::vec3 set, expected;
  };
  // Every x here lies within 90 degrees of zero once wrapped (300 is -60), so the same triple must
  // come back, wrapped: for y, 725 - 720 = 5.
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
      {{10, 360, 30}, {10, 0, 30}}, {{0, 0, 0}, {0, 0, 0}},
      {{45, 180, 0}, {45, 180, 0}}, {{89, 10, 5}, {89, 10, 5}},
      {{300, 725, 0}, {300, 5, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 e = QuatToEuler(EulerToQuat(c.set));
    SCOPED_TRACE(::testing::Message() << "set " << c.set.x << "," << c.set.y << "," << c.set.z);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // Either the exact angles back or an equivalent triple of the same rotation.
    EXPECT_TRUE(SameRotation(EulerToQuat(e), EulerToQuat(c.set)));
    // Near does not wrap, so an angle set to 0 must not come back just below 360.
    EXPECT_TRUE(Near(e, c.expected, 1e-3f));
  }
}

// At x = 90 the y and z turns share an axis and y - z alone counts: (90, 30, 40) is the same
// rotation as (90, 350, 0). At -90 it is y + z. The angles that were set cannot be recovered, so
// the rotations are compared.
TEST(Euler, GimbalLockStillRoundTrips) {
  for (float x : {90.0f, -90.0f}) {
    const glm::quat q = EulerToQuat({x, 30, 40});
    const glm::vec3 e = QuatToEuler(q);
    EXPECT_TRUE(SameRotation(EulerToQuat(e), q)) << x;
  }
}

// Rotation angle between two quaternions (degrees), computed in double precision.
double DegreesBetween(const glm::quat& a, const glm::quat& b) {
  const glm::dquat d = glm::inverse(glm::normalize(glm::dquat(a))) * glm::normalize(glm::dquat(b));
  // The vector part's length is the sine of half the angle. atan2 stays accurate for tiny angles,
  // where an arc cosine near 1 loses digits, and abs(d.w) treats q and -q alike.
  return glm::degrees(2.0 * std::atan2(glm::length(glm::dvec3(d.x, d.y, d.z)), std::abs(d.w)));
}

// Near x = +-90 degrees y and z each hang on a cosine close to zero; what is read back must
// still give the rotation that was set, and x itself, within a thousandth of a degree.
TEST(Euler, ReadBackNearTheGimbalPointsKeepsTheRotation) {
  const glm::vec2 yz[] = {{30, 40}, {0, 0}, {-170, 95}, {123.4f, -57.8f}, {180, 180}};
  double worstRotation = 0, worstX = 0;
  // 2000 steps of 0.001 sweep 89 to 91 and 269 to 271 degrees, across both gimbal points.
  for (const float start : {89.0f, 269.0f}) {
    for (int step = 0; step <= 2000; ++step) {
      const float x = start + 0.001f * static_cast<float>(step);
      for (const glm::vec2& a : yz) {
        const glm::quat q = EulerToQuat({x, a.x, a.y});
        const glm::vec3 e = QuatToEuler(q);
        // The x of the triple with x in [-90, 90], worked out on its own and wrapped.
        double expectedX = glm::degrees(std::asin(std::sin(glm::radians(double(x)))));
        // For x = 91 the arc sine gives 89; for x = 269 it gives -89, which wraps to 271.
        if (expectedX < 0) expectedX += 360;
        double dx = std::abs(double(e.x) - expectedX);
        dx = std::min(dx, 360 - dx);
        // Keeps the worst case, so 20010 triples end in two checks rather than a flood of
        // failures.
        worstRotation = std::max(worstRotation, DegreesBetween(EulerToQuat(e), q));
        worstX = std::max(worstX, dx);
      }
    }
  }
  EXPECT_LT(worstRotation, 1e-3);
  EXPECT_LT(worstX, 1e-3);
}

class Transforms : public ::testing::Test {
 protected:
  World world;
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent).transform();
  }
};

TEST_F(Transforms, WorldPoseThroughNestedRotatedScaledParents) {
  Transform& a = Make("A");
  a.SetLocalPosition({1, 2, 3});
  a.SetLocalEulerAngles({0, 90, 0});
  a.SetLocalScale({2, 1, 1});
  Transform& b = Make("B", &a);
  b.SetLocalPosition({1, 0, 0});  // a's x axis points to world -z, scaled by 2
  b.SetLocalEulerAngles({0, 0, 90});
  Transform& c = Make("C", &b);
  c.SetLocalPosition({0, 1, 0});  // b's y axis: rotate (0,1,0) by z 90 -> (-1,0,0) in a's space

  // b's offset becomes (0, 0, -2) in world space, which takes a's (1, 2, 3) to (1, 2, 1).
  EXPECT_TRUE(Near(b.position(), {1, 2, 1}));
  // c's offset of (-1, 0, 0) in a's space cancels b's (1, 0, 0), so c lands on a's origin.
  EXPECT_TRUE(Near(c.position(), a.TransformPoint({0, 0, 0})));
  EXPECT_TRUE(Near(c.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(c.rotation(), Axis(90, Y) * Axis(90, Z)));
  EXPECT_TRUE(Near(c.forward(), c.rotation() * Z));

  // Point round trips, in every frame.
  const glm::vec3 p(0.3f, -1.7f, 2.2f);
  for (Transform* t : {&a, &b, &c}) {
    EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p));
    EXPECT_TRUE(Near(t->InverseTransformDirection(t->TransformDirection(p)), p));
    EXPECT_TRUE(Near(t->InverseTransformVector(t->TransformVector(p)), p));
  }
}

TEST_F(Transforms, SettingWorldValuesRoundTripsUnderParents) {
  Transform& a = Make("A");
  a.SetPosition({5, 0, 0});
  a.SetEulerAngles({30, 40, 50});
  a.SetLocalScale({1, 3, 0.5f});
  Transform& b = Make("B", &a);
  // World values are set under a rotated, unevenly scaled parent, so the setters must convert them
  // to local ones; the position must also survive the rotation set after it.
  b.SetPosition({1, 2, 3});
  b.SetRotation(EulerToQuat({10, 20, 30}));
  EXPECT_TRUE(Near(b.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(b.rotation(), EulerToQuat({10, 20, 30})));
  EXPECT_TRUE(Near(b.eulerAngles(), {10, 20, 30}, 1e-3f));
  // Moving the parent moves the child's world pose, not its local pose.
  const glm::vec3 local = b.localPosition();
  a.SetPosition({6, 0, 0});
  EXPECT_TRUE(Near(b.localPosition(), local));
  // The parent went from x = 5 to 6, so the child's world x goes from 1 to 2.
  EXPECT_TRUE(Near(b.position(), {2, 2, 3}));
}

TEST_F(Transforms, ParentingKeepsTheWorldPoseUnlessAsked) {
  Transform& parent = Make("Parent");
  parent.SetPosition({1, 1, 1});
  parent.SetEulerAngles({0, 45, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("Child");
  child.SetPosition({3, 0, 0});
  child.SetEulerAngles({10, 0, 0});

  // By default the local values are rewritten to hold the world pose: under a scale of 2 the
  // child's local scale becomes 0.5.
  child.SetParent(&parent);
  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(parent.GetChild(0), &child);
  EXPECT_TRUE(Near(child.position(), {3, 0, 0}));
  EXPECT_TRUE(SameRotation(child.rotation(), EulerToQuat({10, 0, 0})));
  EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}));

  child.SetParent(nullptr, false);  // keeps the local values instead
  EXPECT_EQ(parent.childCount(), 0);
  EXPECT_TRUE(Near(child.position(), child.localPosition()));
  EXPECT_TRUE(Near(child.localScale(), {0.5f, 0.5f, 0.5f}));
}

// Scale is left unchecked: under a rotated, unevenly scaled parent the exact world shape can need
// a shear, which a position, rotation and scale cannot hold.
TEST_F(Transforms, ParentingUnderARotatedNonUniformParentKeepsPositionAndRotation) {
  Transform& parent = Make("Parent");
  parent.SetPosition({-2, 0.5f, 4});
  parent.SetEulerAngles({20, 70, -15});
  parent.SetLocalScale({0.5f, 2, 3});
  Transform& child = Make("Child");
  child.SetPosition({1, 2, 3});
  child.SetEulerAngles({5, 10, 15});
  child.SetParent(&parent);
  EXPECT_TRUE(Near(child.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(child.rotation(), EulerToQuat({5, 10, 15})));
  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(child.localEulerAngles(), {5, 10, 15}, 1e-3f));
}

// With y scaled to 0 a world y has no local counterpart, and a plain division would give infinity
// or NaN. The test asks for no NaN, not for the position set to be reached.
TEST_F(Transforms, ZeroScaleParentNeverYieldsNaN) {
  Transform& flat = Make("Flat");
  flat.SetLocalScale({1, 0, 1});
  Transform& child = Make("Child");
  child.SetPosition({1, 2, 3});
  child.SetParent(&flat);
  child.SetPosition({4, 5, 6});
  EXPECT_FALSE(glm::any(glm::isnan(child.localPosition())));
  EXPECT_FALSE(glm::any(glm::isnan(child.position())));
}

TEST_F(Transforms, CyclesAreRefused) {
  engine::LogCapture capture;
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  b.SetParent(&b);
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  // One error for each refusal: b under itself, and a under its own child.
  EXPECT_EQ(capture.texts(engine::LogLevel::kError).size(), 2u);
}

TEST_F(Transforms, ChangeCountMovesWhenTheWorldPoseChanges) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  Transform& other = Make("Other");
  const uint64_t before = b.changeCount();
  const uint64_t otherBefore = other.changeCount();
  (void)b.position();
  EXPECT_EQ(b.changeCount(), before);  // reading changes nothing
  // b sits at a's origin, so its position stays put, but its world rotation changes and that must
  // count too.
  a.SetLocalRotation(EulerToQuat({0, 10, 0}));
  EXPECT_GT(b.changeCount(), before);
  EXPECT_EQ(other.changeCount(), otherBefore);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject& hidden = world.CreateObject("Hidden");
  hidden.SetActive(false);
  GameObject& obj = world.CreateObject("Obj");
  obj.transform().SetParent(&hidden.transform());
  // The object's own flag is untouched; the parent alone makes it inactive, so detaching it brings
  // it back with no call to SetActive.
  EXPECT_TRUE(obj.activeSelf());
  EXPECT_FALSE(obj.activeInHierarchy());
  obj.transform().SetParent(nullptr);
  EXPECT_TRUE(obj.activeInHierarchy());
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
  Transform& t = Make("Eye");
  t.SetPosition({1, 2, 3});
  t.LookAt({1, 2, 10});
  EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
  // This target lies 3 along x from the eye and at the same height, so forward must swing to x
  // while up stays the world y axis.
  t.LookAt({4, 2, 3});
  EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(t.up(), {0, 1, 0}));
}

}  // namespace

// The trials' independent figures: the plain ballistic landing a throw is compared with, how
// deep a finger point lies in a box, and the puppeteer's aim of a throw at a point.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/trials/trials_figures.h"
#include "puppeteer/hand_puppeteer.h"

namespace {

constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};

TEST(TrialFigures, APlainBallisticFlightComesDownWhereTheParabolaDoes) {
  const struct {
    const char* what;
    glm::vec3 from, velocity;
    float height;
    std::optional<glm::vec3> lands;
  } cases[] = {
      // t = sqrt(2 h / g)
      {"level from a metre", {0, 1, 0}, {1, 0, 0}, 0.f, glm::vec3(0.451524f, 0, 0)},
      // up and back to the same height: t = 2 vy / g
      {"tossed up and across", {0, 0.5f, 0}, {0, 2, 1}, 0.5f, glm::vec3(0, 0.5f, 0.407747f)},
      {"down through the table", {0.2f, 1, 0.4f}, {0, -1, 0}, 0.75f, glm::vec3(0.2f, 0.75f, 0.4f)},
      {"never as high", {0, 1, 0}, {0, 1, 0}, 2.f, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = kova_app::PlainBallisticLanding(c.from, c.velocity, kGravity, c.height);
    ASSERT_EQ(got.has_value(), c.lands.has_value()) << c.what;
    if (got) {
      EXPECT_LT(glm::distance(*got, *c.lands), 1e-5f) << c.what;
    }
  }
  EXPECT_FALSE(kova_app::PlainBallisticLanding({0, 1, 0}, {1, 0, 0}, glm::vec3(0.f), 0.f))
      << "without gravity nothing comes down";
}

TEST(TrialFigures, APointsDepthInABoxIsItsDistanceToTheNearestFace) {
  const glm::quat level(1, 0, 0, 0);
  const glm::quat turned = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0));
  const glm::vec3 size(0.1f, 0.02f, 0.1f);
  const struct {
    const char* what;
    glm::vec3 point;
    glm::quat rotation;
    double depth;
  } cases[] = {
      {"at the centre", {0, 0, 0}, level, 0.01},
      {"2 mm under the top", {0.03f, 0.008f, 0}, level, 0.002},
      {"above the top", {0, 0.011f, 0}, level, 0.0},
      {"beside it", {0.06f, 0, 0}, level, 0.0},
      // 0.06 along x is 0.0424 along each of the turned box's axes.
      {"beside it, but the box is turned", {0.06f, 0.f, 0}, turned, 0.00757},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(kova_app::DepthInBox(c.point, glm::vec3(0.f), c.rotation, size), c.depth, 1e-5)
        << c.what;
  }
}

TEST(TrialFigures, AnAimedThrowLandsOnItsPointAtItsSpeed) {
  const struct {
    const char* what;
    glm::vec3 from, to;
    float speed;
  } cases[] = {
      {"gently across the table", {0, 0.9f, 0.3f}, {0.1f, 0.77f, 0.47f}, 1.5f},
      {"fast and near: lobbed, not thrown down", {0, 0.9f, 0.3f}, {0, 0.77f, 0.45f}, 3.f},
      {"far", {-0.2f, 0.9f, 0.3f}, {0.4f, 0.77f, 0.7f}, 2.8f},
  };
  for (const auto& c : cases) {
    const glm::vec3 v = kova_puppet::HandPuppeteer::AimThrow(c.from, c.to, c.speed, 9.81f);
    EXPECT_NEAR(glm::length(v), c.speed, 1e-4) << c.what;
    EXPECT_GE(v.y, 0.f) << c.what;
    const auto lands = kova_app::PlainBallisticLanding(c.from, v, kGravity, c.to.y);
    ASSERT_TRUE(lands) << c.what;
    EXPECT_LT(glm::distance(*lands, c.to), 1e-3f) << c.what;
  }
  // Out of reach: thrown at 45 degrees towards it.
  const glm::vec3 v = kova_puppet::HandPuppeteer::AimThrow({0, 0.9f, 0}, {3, 0.77f, 0}, 1.f, 9.81f);
  EXPECT_NEAR(v.x, v.y, 1e-5);
  EXPECT_GT(v.x, 0.f);
}

}  // namespace

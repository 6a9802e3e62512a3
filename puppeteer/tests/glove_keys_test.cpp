// The glove keys a person's hand plays: the path's own without noise or lag; with them, every
// joint within the noise of the path, each finger late or early by its lag until it has closed
// and on the path again after, the same for a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "puppeteer/puppet_player.h"

namespace {

using kova_puppet::HandPath;
using kova_puppet::PuppetParams;
using kova_puppet::Side;

constexpr size_t kAngles = sizeof(KovaSimHandPose) / sizeof(float);

KovaSimHandPose Uniform(float degrees) {
  KovaSimHandPose p{};
  float* a = &p.finger[0].bend[0];
  for (size_t k = 0; k < kAngles; ++k) a[k] = degrees;
  return p;
}

const float* Angles(const KovaSimHandPose& p) {
  return &p.finger[0].bend[0];
}

// Open (0 degrees) to closed (60 degrees) over 0.2 s, marked "closed", then held 0.4 s.
HandPath Closing() {
  HandPath path({}, Uniform(0.f));
  path.ShapeTo(Uniform(60.f), 0.2).Mark("closed").Hold(0.4);
  return path;
}

TEST(GloveKeys, WithoutNoiseOrLagThePathPlaysAsItIs) {
  const HandPath path = Closing();
  const auto keys = kova_puppet::GloveKeys(path, PuppetParams{}, Side::kLeft);
  ASSERT_EQ(keys.size(), path.fingerKeys().size());
  EXPECT_EQ(std::memcmp(keys.data(), path.fingerKeys().data(), keys.size() * sizeof keys[0]), 0);
}

TEST(GloveKeys, NoiseStaysWithinItsAmplitudeOnEveryJoint) {
  const HandPath path = Closing();
  PuppetParams p;
  p.fingerNoiseDegrees = 1.5f;
  p.fingerNoiseSeed = 7;
  const auto keys = kova_puppet::GloveKeys(path, p, Side::kLeft);
  ASSERT_GT(keys.size(), 60u);  // 120 a second over 0.6 s
  std::vector<float> largest(kAngles, 0.f);
  for (const KovaSimPoseKey& key : keys) {
    const KovaSimHandPose clean = path.PoseAt(key.time);
    for (size_t k = 0; k < kAngles; ++k) {
      const float off = std::abs(Angles(key.pose)[k] - Angles(clean)[k]);
      EXPECT_LE(off, 1.5f + 1e-4f) << "angle " << k << " at " << key.time;
      largest[k] = std::max(largest[k], off);
    }
  }
  for (size_t k = 0; k < kAngles; ++k) EXPECT_GT(largest[k], 0.3f) << "angle " << k;
  // The same seed plays the same noise, another seed other noise, the other hand its own.
  const auto again = kova_puppet::GloveKeys(path, p, Side::kLeft);
  EXPECT_EQ(std::memcmp(keys.data(), again.data(), keys.size() * sizeof keys[0]), 0);
  EXPECT_NE(std::memcmp(keys.data(), kova_puppet::GloveKeys(path, p, Side::kRight).data(),
                        keys.size() * sizeof keys[0]),
            0);
  p.fingerNoiseSeed = 8;
  EXPECT_NE(std::memcmp(keys.data(), kova_puppet::GloveKeys(path, p, Side::kLeft).data(),
                        keys.size() * sizeof keys[0]),
            0);
}

TEST(GloveKeys, EachFingerClosesByItsLagThenFollowsThePath) {
  const HandPath path = Closing();
  PuppetParams p;
  p.fingerLag = {-0.05f, 0.05f, 0.f, 0.f, 0.f};  // the thumb early, the index late
  const auto keys = kova_puppet::GloveKeys(path, p, Side::kLeft);
  auto at = [&](double t) {
    for (const KovaSimPoseKey& k : keys) {
      if (std::abs(k.time - t) < 1e-6) return k.pose;
    }
    ADD_FAILURE() << "no key at " << t;
    return KovaSimHandPose{};
  };
  // 0.15 s: the path is 45 degrees closed; the thumb is where the path is at 0.2 s, the index
  // where it is at 0.1 s, the middle finger on the path.
  const KovaSimHandPose mid = at(18.0 / 120.0);
  EXPECT_NEAR(mid.finger[KOVA_SIM_THUMB].bend[0], 60.f, 1e-3);
  EXPECT_NEAR(mid.finger[KOVA_SIM_INDEX].bend[0], 30.f, 1e-3);
  EXPECT_NEAR(mid.finger[KOVA_SIM_MIDDLE].bend[0], 45.f, 1e-3);
  // The thumb's roll goes with the thumb, the index's in-palm bone with the index.
  EXPECT_NEAR(mid.thumbOpposition, 60.f, 1e-3);
  EXPECT_NEAR(mid.palmArch[0], 30.f, 1e-3);
  // From the grasp mark and the largest lag on, every finger is closed, as the path is.
  for (const KovaSimPoseKey& k : keys) {
    if (k.time < 0.25) continue;
    for (size_t a = 0; a < kAngles; ++a) EXPECT_EQ(Angles(k.pose)[a], 60.f) << k.time;
  }
}

}  // namespace

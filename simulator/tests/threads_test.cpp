// The library is called by the system's engine thread and its session worker at once while
// the device thread produces frames and callbacks; these tests drive all of them together
// (run under ThreadSanitizer in CI). They wait for progress, never for a fixed time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "sim_fixture.h"

namespace {

std::atomic<uint64_t> gGloveEvents{0};
std::atomic<uint64_t> gDongleEvents{0};

void CountGlove(void*, GloveMod, GloveEvent) {
  gGloveEvents.fetch_add(1);
}
void CountDongle(void*, void*, DongleEvent) {
  gDongleEvents.fetch_add(1);
}

// Waits until `done` holds or a generous limit passes (a stalled machine fails, not hangs).
template <typename Pred>
bool WaitFor(Pred done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ThreadsTest : public SimTest {
 protected:
  void SetUp() override {
    kovaSim_Reset();  // real clock: the device thread does the timed work
    gGloveEvents = 0;
    gDongleEvents = 0;
  }
};

}  // namespace

TEST_F(ThreadsTest, EngineWorkerAndDeviceThreadsRunTogether) {
  setGloveStateChangedHandle(nullptr, &CountGlove);
  setDongleStateChangedHandle(nullptr, &CountDongle);
  kovaSim_SetFrameRate(1000);
  kovaSim_SetAutoEventRate(1000);
  kovaDongleStart(nullptr);
  setOptiSensorBindState(GloveMod::GM_LeftGlove, "left", OpticalSensorType::OST_HTC_VIVE_Tracker);

  std::atomic<bool> stop{false};
  std::atomic<uint64_t> framesRead{0};
  std::atomic<bool> orderBroken{false};
  std::thread worker([&] {
    int last[3] = {0, 0, 0};
    const float pos[3] = {0, 1, 0};
    const float quat[4] = {-1, 0, 0, 0};
    while (!stop.load()) {
      for (;;) {
        GloveBVHData f{};
        readBVHData(&f);
        if (f.bUpdate != 1) break;
        const int h = static_cast<int>(f.glove);
        if (h < 1 || h > 2) continue;
        // Indices restart only with a new start or a capture restart, which this test avoids.
        if (f.frameIndex <= last[h]) orderBroken = true;
        last[h] = f.frameIndex;
        framesRead.fetch_add(1);
      }
      KOVAGloveStatus st;
      readDeviceStatus(&st);
      SensorModulesOfDeviceStatus m{};
      readSensorModulesOfDeviceStatus(&m);
      pushOpticalSensorData("left", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, quat);
      getCalibratingPercent(CalibrationPose::GCP_VPose);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::thread engine([&] {
    int i = 0;
    while (!stop.load()) {
      isDongleAvailable();
      const VibrationParam p{VibratorTag::VT_1, {VibratingLevel::VL_Low, 100, 1}};
      queuedFreeVibratorVibration(&p);
      setHandThickness(static_cast<float>(i % 10));
      float l[3], r[3];
      getWristPositionInTrackerFrame(l, r);
      kovaSim_SetFingerCurl(GloveMod::GM_RightGlove, i % 5, static_cast<float>(i % 10) / 10);
      if (i % 50 == 0) {
        kovaSim_RemoveDongle();
        kovaSim_ReturnDongle();
      }
      if (i % 20 == 0) calibrationPrepare();
      ++i;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  const bool progressed =
      WaitFor([&] { return framesRead.load() >= 2000 && gGloveEvents.load() >= 1000; });
  stop = true;
  worker.join();
  engine.join();
  kovaDongleStop();
  EXPECT_TRUE(progressed) << framesRead.load() << " frames, " << gGloveEvents.load() << " events";
  EXPECT_FALSE(orderBroken.load());
  EXPECT_GE(gDongleEvents.load(), 1u);
  EXPECT_LE(kovaSim_CallLogSize(), 100000u);
}

namespace {
void StopFromCallback(void*, GloveMod, GloveEvent) {
  kovaDongleStop();
  isDongleAvailable();  // and the library still answers from inside the callback
}
}  // namespace

TEST_F(ThreadsTest, CallbackMayStopTheDeviceAndItStartsAgain) {
  setGloveStateChangedHandle(nullptr, &StopFromCallback);
  kovaDongleStart(nullptr);
  kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_LowPower);
  ASSERT_TRUE(WaitFor([] { return isDongleAvailable() == 0; }));
  setGloveStateChangedHandle(nullptr, &CountGlove);
  kovaDongleStart(nullptr);  // joins the thread that stopped itself, then starts anew
  EXPECT_EQ(isDongleAvailable(), 1);
  kovaSim_RaiseGloveEvent(GloveMod::GM_RightGlove, GloveEvent::GE_LowPower);
  EXPECT_EQ(kovaSim_FlushEvents(60000), 1);
  EXPECT_EQ(gGloveEvents.load(), 1u);
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.startCount, 2);
}

namespace {
std::atomic<bool> gStalled{false};
std::atomic<uint64_t> gFramesAtReturn{0};
// Holds the device thread for a while, so that a backlog of frames falls due by its return.
void StallDeviceThread(void*, GloveMod, GloveEvent) {
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  gFramesAtReturn = kovaSim_FramesGenerated();  // none are made while it is held here
  gStalled = true;
}
}  // namespace

// The device thread catches up with a backlog (2048 frames per hand) after a stall; an entry
// point called meanwhile (a vibration from the engine thread) must not wait for all of it.
// Counted in frames made before the call returned, so the machine's speed does not matter.
TEST_F(ThreadsTest, EntryPointsDoNotWaitForTheDeviceThreadsBacklog) {
  setGloveStateChangedHandle(nullptr, &StallDeviceThread);
  kovaSim_SetStatusDrift(0);
  kovaSim_SetFrameRate(100000);
  kovaDongleStart(nullptr);
  std::vector<uint64_t> made;
  for (int trial = 0; trial < 9; ++trial) {
    gStalled = false;
    kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_FullPower);
    while (!gStalled.load()) {
    }
    const VibrationParam p{VibratorTag::VT_1, {VibratingLevel::VL_Low, 100, 1}};
    queuedFreeVibratorVibration(&p);
    made.push_back(kovaSim_FramesGenerated() - gFramesAtReturn.load());
  }
  kovaDongleStop();
  // The old way, the call returned only after the whole backlog (4096 frames) was made, in every
  // trial. Now the device thread lets a waiting caller in at the end of the batch it is building
  // (32 steps of both hands); what is counted beyond that is the time the calling thread itself
  // was not running, which a loaded machine (a parallel sanitizer run) stretches in many trials,
  // hence the best of them.
  EXPECT_LT(*std::min_element(made.begin(), made.end()), 2048u)
      << "fewest frames made before the call returned";
}

// The simulated dongle with two gloves: all state of the library, one lock, one device thread.
//
// Threads: the entry points are called by the system's engine thread and its session worker
// concurrently; the control functions by tests or the program; the device thread produces
// frames, drift and events and calls the registered callbacks. Every field below is guarded
// by `mu` unless marked otherwise. Callbacks are called with `mu` released, and the device
// thread builds its frames with `mu` released.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kova_glove.h"
#include "kova_sim_control.h"
#include "pose_model.h"
#include "ring.h"

namespace kova_sim {

// One id per entry point, in the order of the header's list.
enum class Ep : int {
#define KOVA_SIM_EP_ID_(result, name, params) name,
  KOVA_GLOVE_ENTRY_POINTS(KOVA_SIM_EP_ID_)
#undef KOVA_SIM_EP_ID_
      Count
};
constexpr int kEpCount = static_cast<int>(Ep::Count);

const char* EpName(Ep ep);
int EpFromName(const char* name);  // -1 when unknown
bool EpIsPolling(Ep ep);           // counted, not logged

// Writes a line to stderr with the library's prefix.
void LogLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

struct CallEntry {
  uint16_t ep;
  char args[126];
};

struct Event {
  enum Kind { kGlove, kDongle, kBPoseResult } kind;
  GloveMod hand;
  GloveEvent gloveEvent;
  DongleEvent dongleEvent;
};

// Keys with ascending times, played from `start` (simulator time), optionally looping.
template <class Key>
struct Script {
  std::vector<Key> keys;
  bool loop = false;
  double start = 0;
};
using FingerScript = Script<KovaSimFingerKey>;
using PoseScript = Script<KovaSimPoseKey>;

struct OpticalPose {
  bool has = false;
  float pos[3] = {};
  float quat[4] = {1, 0, 0, 0};
};

struct Binding {
  bool has = false;
  std::string identity;
  OpticalSensorType type = OpticalSensorType::OST_Unknown;
};

class Device {
 public:
  static constexpr size_t kCallLogCapacity = 100000;
  static constexpr size_t kReadBackCapacity = 4096;
  static constexpr size_t kFileOpCapacity = 256;
  static constexpr size_t kQueuedFrameCapacity = 4096;
  static constexpr size_t kBacklogCapacity = 2048;  // generated frames, both hands
  static constexpr size_t kEventCapacity = 4096;

  static Device& Get();
  ~Device();

  std::mutex mu;

  // ---- called with `mu` held ----
  // Counts the call, logs it unless it is a polling call, and returns true when the entry
  // point is set to fail. `fmt` formats the argument text.
  bool Enter(Ep ep, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  double Now() const;  // simulator clock, seconds
  bool Available() const { return running && attached; }
  void AdvanceTo(double t);  // do what falls due up to simulator time t
  // The time of the next frame that falls due by simulator time t, moving the schedule past
  // it; false when none is due (or automatic frames are off).
  bool TakeDueFrameTime(double t, double& due);
  uint32_t GenerateNow(uint32_t perHand);
  void QueueEvent(const Event& e);
  int32_t DerivedStatus() const;
  int32_t CalibrationPercentNow(CalibrationPose pose);  // also records completion
  HandPose PoseFor(int hand, double t) const;           // 0 left, 1 right
  float CurlAt(int hand, int finger, double t) const;
  KovaSimHandPose JointsAt(int hand, double t) const;
  // Ends the hand's running script, keeping the hand where the script has it now.
  void EndScripts(int hand);
  void ResetState();      // everything but the thread and lock to defaults
  void ConnectModules();  // online flags and fresh values for the connected gloves
  void ClearModules();

  // ---- lifecycle, take `mu` themselves ----
  void Start();
  void Stop();
  void Reset();
  int32_t FlushEvents(uint32_t timeoutMs);

  // Device thread.
  std::thread thread;
  std::thread::id threadId;
  std::condition_variable wake;       // device thread waits on it
  std::condition_variable delivered;  // event deliveries, for FlushEvents
  bool stopRequested = false;
  uint64_t generation = 0;  // one per start; an older thread ends on seeing a newer one
  bool delivering = false;
  bool running = false;
  bool attached = true;
  int32_t startCount = 0;
  int32_t stopCount = 0;

  // Callbacks.
  DongleStateChangedCallback2 dongleCb = nullptr;
  void* dongleUser = nullptr;
  GloveStateChangedCallback2 gloveCb = nullptr;
  void* gloveUser = nullptr;
  BPoseCalibrationResultCallback bposeCb = nullptr;
  void* bposeUser = nullptr;

  // Clock.
  bool manualClock = false;
  double manualNow = 0;
  std::chrono::steady_clock::time_point epoch;

  // Frames.
  Ring<GloveBVHData> queuedFrames{kQueuedFrameCapacity};
  Ring<GloveBVHData> backlog{kBacklogCapacity};
  bool autoFrames = true;
  double frameRate = 120;
  double nextFrameTime = 0;
  int32_t frameIndex[2] = {0, 0};
  uint64_t framesGenerated = 0;
  uint64_t framesDropped = 0;

  // Pose model. Without a script the hand holds `held`; `curl` is what kovaSim_GetFingerCurl
  // reads then. At most one of the two scripts of a hand runs.
  float curl[2][KOVA_SIM_FINGERS] = {};
  KovaSimHandPose held[2] = {};
  FingerScript script[2];
  PoseScript poseScript[2];
  float wristEuler[2][3] = {};
  OpticalPose optical[2];
  bool gloveConnected[2] = {true, true};

  // Status.
  bool statusOverride = false;
  int32_t statusCode = 0;
  SensorModuleStatus modules[KOVA_SENSOR_MODULE_COUNT] = {};
  bool drift = true;
  double nextDriftTime = 0;
  double battery[2] = {100, 100};            // percent, left and right glove
  bool magneticEpisode[2] = {false, false};  // a glove is in a disturbing field
  int magneticCountdown[2] = {0, 0};         // drift steps (s) to the next change of episode
  uint64_t rng = 0x9E3779B97F4A7C15ull;

  // Events.
  Ring<Event> events{kEventCapacity};
  uint64_t eventsDelivered = 0;
  uint64_t eventsDropped = 0;
  double autoEventRate = 0;
  double nextAutoEventTime = 0;
  uint64_t autoEventCounter = 0;

  // Calibration.
  double calibrationSeconds = 3;
  int32_t stuckPercent = -1;
  bool prepared = false;
  CalibrationPose runningPose = CalibrationPose::GCP_Unknown;
  double poseStart = 0;
  uint32_t calibratedPoses = 0;

  // Configuration sent by the system.
  WorkingHand workingHand = WorkingHand::WH_Auto;
  uint32_t reducedOutputDataFreq = 1;
  bool fingerAdbFixed = false;
  bool freeVibratorSupport = false;
  float handThickness = 0;
  float wristOffset[2][3] = {};
  float bvhToOpt[KOVA_BVH_TO_OPT_FLOATS] = {0, 0, 0, 1};
  int32_t radioFrequency = 2402;
  std::vector<std::string> supportFlags;
  Binding binding[2];

  // Read-backs.
  std::vector<CallEntry> callLog;  // ring storage, allocated on first use
  size_t callHead = 0;
  size_t callSize = 0;
  uint64_t callTotal = 0;
  std::array<uint64_t, kEpCount> callCount{};
  std::array<bool, kEpCount> failing{};
  Ring<KovaSimBinding> bindings{kReadBackCapacity};
  Ring<KovaSimOpticalSample> samples{kReadBackCapacity};
  Ring<KovaSimVibration> vibrations{kReadBackCapacity};
  Ring<KovaSimFileOp> fileOps{kFileOpCapacity};

 private:
  Device();
  void ThreadMain(uint64_t gen);
  void DriftStep();
  void AutoEvent();
  void GenerateAt(double t);
  // Gives a made frame its index and puts it in the backlog.
  void HandOut(int hand, GloveBVHData& frame);
  // Device thread, real clock: the frames due by `now`, a few time steps at a time. The poses
  // are taken under `lk`, the frames built with it released and handed out under it again,
  // so an entry point called meanwhile waits for one short batch at most, not for a backlog.
  void GenerateDueFramesReleasing(std::unique_lock<std::mutex>& lk, double now, uint64_t gen);

  // One time step of the frames the device thread builds with `mu` released.
  struct BuildStep {
    double t = 0;
    bool hands[2] = {};
    HandPose poses[2];
    GloveBVHData frames[2];
  };
  std::vector<BuildStep> buildSteps;  // device thread only; kept for reuse
  uint32_t NextRandom();
};

// Maps GM_LeftGlove / GM_RightGlove to 0 / 1, anything else to -1.
inline int HandIndex(GloveMod m) {
  return m == GloveMod::GM_LeftGlove ? 0 : m == GloveMod::GM_RightGlove ? 1 : -1;
}

// Copies `src` into a caller's buffer of `size` bytes, cut to fit and always NUL-terminated;
// nothing is written to a null or empty buffer.
inline void CopyCut(char* dst, size_t size, const char* src) {
  if (dst == nullptr || size == 0) return;
  std::strncpy(dst, src, size - 1);
  dst[size - 1] = '\0';
}

}  // namespace kova_sim
